#pragma once
// The start screen, built whole into the node "Start_Panle" that the UI root made: the title and its
// tagline, the pulsing play button, the shop and settings buttons, and the gem balance in the corner. The
// buttons call the UI root's `StartCanvasButtonScript`.
// It adds no script of its own; the UI root hands the balance to `Total_Point_Script` and the play button
// to the end of the game, which hides it.
// Library: sky_scenes.
namespace sky {

class World;
class GameObject;
class Text;
class StartCanvasButtonScript;

// What the UI root keeps of the screen.
struct StartPanel {
  GameObject* play;
  Text* balance;
};

StartPanel build_start_panel(World& world, GameObject& panel, StartCanvasButtonScript& ui);

}  // namespace sky
