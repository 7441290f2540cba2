// The revive offer's turn on its own: every other game over from each level start, and a stored value the
// game never writes left alone.
#include "game/ui_root/revive_turn.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/state/pref_keys.h"
#include "platform/prefs/memory_pref_store.h"

namespace sky::test {
namespace {

std::optional<bool> game_over(PrefStore& prefs) {
  pass_revive_turn(prefs);
  return revive_turn_offers(prefs);
}

TEST(ReviveTurn, EveryOtherGameOverOffersTheReviveFromEachLevelStart) {
  MemoryPrefStore prefs;
  start_revive_turns(prefs);
  EXPECT_EQ(game_over(prefs), true);
  EXPECT_EQ(game_over(prefs), false);
  EXPECT_EQ(game_over(prefs), true);
  // A new level load starts the count again, whatever the last game over left.
  start_revive_turns(prefs);
  EXPECT_EQ(game_over(prefs), true);
}

TEST(ReviveTurn, AValueTheGameNeverWritesStaysAndDecidesNothing) {
  MemoryPrefStore prefs;
  prefs.set_int(k_watched_ad, 2);
  EXPECT_EQ(game_over(prefs), std::nullopt);
  EXPECT_EQ(prefs.get_int(k_watched_ad), 2);
}

}  // namespace
}  // namespace sky::test
