#pragma once
// The revive offer shows every other game over. Its turn is the stored "Watched_Ad": each level start sets
// it to 1, and each game over passes it (0 and 1 swap) as its panel opens, before the panel reads it, so
// the first game over of a level load offers the revive, the second does not, the third does again. A
// stored value the game never writes (neither 0 nor 1) is left as it is and decides nothing.
// It keeps only the turn: the game-over panel (game_over_script.h) also withdraws the offer after a
// no-revive zone or once a revive video opened, and keeps it dimmed until a video is ready.
// Library: sky_ui_root.
#include <optional>

namespace sky {

class PrefStore;

// A level starts (runner/player_follower.cpp).
void start_revive_turns(PrefStore& prefs);
// A game over opens its panel (ui_root/run_outcome.cpp).
void pass_revive_turn(PrefStore& prefs);
// Whether this game over's turn offers the revive (ui_root/game_over_script.cpp); empty for a value the game
// never writes, which leaves the offer as it is.
std::optional<bool> revive_turn_offers(PrefStore& prefs);

}  // namespace sky
