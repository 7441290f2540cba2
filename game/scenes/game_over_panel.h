#pragma once
// The game-over panel, built whole into the panel and card holder that the UI root made
// ("Game_Over_Panle", "Game_Over_Panle2"): the backdrop, and a card with a losing caption, the level label,
// the revive offer "WatchButton" (the largest button, gold, a video icon that dims and a spinner that turns
// while no video is ready) with its pressable "WatchadButton", a hint in the offer's place when there is
// none, and the fading "RETRY" (`GameOverScript.Restart_Button`); below the card the shop button and the
// instant restart (`GameOverScript.StartButton`), and the gem balance in the corner. `GameOverScript` goes
// on the panel. The card takes the height of what it shows, with or without the offer.
// It does not make the offer's component: the offer's button finds `WatchAdButtonScript` on "UI" when
// pressed.
// Library: sky_scenes.
#include "game/scenes/ui_style.h"

namespace sky {

// Returns the gem balance's label.
Text& build_game_over_panel(World& world, const OutcomePanelDesc& desc);

}  // namespace sky
