#pragma once
// The end-of-game screens, built whole into the nodes "AllCompletePanle" and "ResetPanle" that the UI root
// made: the all-levels-complete panel (a trophy of stars, the cheer, and three buttons: play again from
// level 1, the store page, quit) and the reset confirmation (start again from level 1, gems and balls
// kept; yes or close). It puts `AllLevelComplete` on "UI", where it runs every frame, and
// `ResetGameCanvas` on the confirmation.
// Library: sky_scenes.
namespace sky {

class World;
class GameObject;
class Text;

// What the two screens act on, from the rest of the UI root.
struct AllCompletePanelDesc {
  GameObject* start = nullptr;  // "Start_Panle", which the reset brings back
  GameObject* play = nullptr;   // its play button, hidden while the game is over (level 61 has no scene)
  GameObject* game_complete = nullptr;  // "Game_Complete_Panle", which the end panel replaces
  Text* level = nullptr;                // the in-run level label, which the reset sets back to level 1
};

// `ui` is the UI root's object.
void build_all_complete_panel(World& world, GameObject& ui, GameObject& end_panel, GameObject& reset_panel,
                              const AllCompletePanelDesc& desc);

}  // namespace sky
