#pragma once
// The level-complete panel, built whole into the panel and card holder that the UI root made
// ("Game_Complete_Panle", "Game_Complete_Panle2"): the backdrop, and a praise card (the level badge in the
// theme's colour, one of six praise pictures and its caption, the gems won, pulsing and flying into the
// balance while they count up, the gold doubling offer with its video icon and loading spinner, a quieter
// "no thanks", and the next-level button, which pops in; the card eases to the height of what it still
// shows), the shop button below it and the gem balance in the corner.
// `TextWatchMulti` and `GameCompleteScript` go on the panel, `Watch2Multiply` and `AddCollectedCoins` on
// "UI" (the UI root's object).
// It hands back the praise captions and pictures for the UI root's `Completed_Text_Script`, and does not
// add that component itself.
// Library: sky_scenes.
#include "game/scenes/ui_style.h"
#include "game/ui_root/praise_captions.h"

namespace sky {

// What the UI root keeps of the panel.
struct GameCompletePanel {
  Text* balance;
  Completed_Text_ScriptDesc praise;
};

GameCompletePanel build_game_complete_panel(World& world, const OutcomePanelDesc& desc);

}  // namespace sky
