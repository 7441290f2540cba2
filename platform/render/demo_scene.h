#pragma once
// The renderer's showcase (`--demo`): two skinned balls with trails rolling and swaying along a floating
// track in a day sky, a gem row and a few obstacles, a burst of pieces and a shower of confetti going
// off every few seconds, and a camera behind and above. It loops forever.
// It builds only the 3D scene. The showcase's UI panel (title, a "00" number, a slider, two buttons) is
// the UI toolkit's to build: the app calls that builder right after this one, into the same world.
// It does not need physics or input; motion is scripted by the scene's own small components.
#include <glm/glm.hpp>

namespace sky {

class World;

// Objects of the showcase that tests and the panel may look up by name.
inline constexpr const char* k_demo_camera = "DemoCamera";
inline constexpr const char* k_demo_left_ball = "PLayer_Left";
inline constexpr const char* k_demo_right_ball = "PLayer_Right";

// The skins of the two balls (tests probe their colours on screen).
inline constexpr glm::vec3 k_demo_left_color{1.0f, 0.36f, 0.5f};
inline constexpr glm::vec3 k_demo_right_color{0.25f, 0.66f, 1.0f};

void build_demo_scene(World& world);

}  // namespace sky
