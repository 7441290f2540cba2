#pragma once
// Fills the end-of-game screens that the boot scene made: the all-levels-complete panel (a trophy of
// stars, the cheer, and three buttons: play again from level 1, the store page, quit) and the reset
// confirmation (start again from level 1, gems and balls kept; yes or close). It puts `AllLevelComplete`
// on "UI", where it runs every frame, with the start panel's play button as the normal screen it hides,
// and `ResetGameCanvas` on the confirmation.
// It finds "AllCompletePanle" and "ResetPanle" among the UI root's children.
// Library: sky_scenes.
namespace sky {

class World;
class StartCanvasButtonScript;

void fill_all_complete_panel(World& world, StartCanvasButtonScript& root);

}  // namespace sky
