#pragma once
// The UI half of the `--demo` showcase: one canvas with a panel that shows a title, a gem count in the
// "00" format, a progress slider and two buttons (one of them not interactable). Its buttons log a line
// when pressed, so a scenario's `press` shows in the debug log.
// It does not build the 3D part of the showcase.
namespace sky {

class World;

// Adds the showcase canvas ("DemoCanvas") to the world's current scene.
void build_demo_panel(World& world);

}  // namespace sky
