#pragma once
// What the skins and themes look like: the ball material of every skin in every theme (the theme gives
// the ball its colour and finish, the skin lays a pattern over it), the trail colours and badge colour of
// every theme, and the names the shop shows. Scene builders and the shop previews read these tables, so
// a ball in a level and its preview in the shop wear the same thing.
// It does not read the store or apply anything: the appliers do, every frame.
// Library: sky_cosmetics.
#include <glm/glm.hpp>

#include <string_view>

namespace sky {

struct Material;

inline constexpr int k_skin_count = 5;   // 0 the default skin, 1 to 4 the bought ones
inline constexpr int k_theme_count = 3;  // 0 the default theme, 1 and 2 the bought ones

struct TrailColors {
  glm::vec4 start;
  glm::vec4 end;
};

// A ball of that skin in that theme (both in range).
Material ball_material(int skin, int theme);
// The trail behind a ball in that theme.
TrailColors theme_trail(int theme);
// The badge colour of a theme, one of the three band colours at alpha 150, as 0..1 RGBA.
glm::vec4 theme_badge_color(int theme);
// "CLASSIC", "STRIPES", ... and "VIOLET", "SKY", "MIDNIGHT".
std::string_view skin_name(int skin);
std::string_view theme_name(int theme);

}  // namespace sky
