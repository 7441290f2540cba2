#pragma once
// The player's choices of how sharp the 3D scene is drawn, as stored under "graphics_quality"
// (pref_keys.h): what each is called on the settings panel and what share of the window's width and height
// it fixes, in the order a tap on the setting steps through them. The application draws at that share;
// the settings panel shows and steps the choice.
// Pure data and functions: they neither read the store nor set a scale.
#include <array>
#include <optional>
#include <string_view>

namespace sky {

struct GraphicsQuality {
  std::string_view name;             // on the settings panel
  std::optional<float> fixed_scale;  // none: the share follows the frame rate where it can be read
};

// Indexed by the stored value.
inline constexpr std::array<GraphicsQuality, 4> k_graphics_qualities = {{
    {"AUTO", std::nullopt},
    {"HIGH", 1.0f},
    {"MEDIUM", 0.75f},
    {"LOW", 0.5f},
}};

// The choice a stored value stands for: a value outside 0..3 (something else wrote it) is automatic.
constexpr int graphics_quality_choice(int stored) {
  return stored >= 0 && stored < static_cast<int>(k_graphics_qualities.size()) ? stored : 0;
}

// The choice one tap on the setting goes to from the stored value: automatic, high, medium, low, and round.
constexpr int next_graphics_quality(int stored) {
  return (graphics_quality_choice(stored) + 1) % static_cast<int>(k_graphics_qualities.size());
}

}  // namespace sky
