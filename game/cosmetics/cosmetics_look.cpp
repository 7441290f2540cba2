/*
 * Holds the look of the skins and themes as constant tables and answers lookups by index.
 * `ball_material` joins one row of each table: finish from the theme, pattern from the skin, and
 * the pattern's colour from the skin's entry for that theme. The index is the only link between
 * tables, so rows, colours and names must keep the same order.
 */
#include "game/cosmetics/cosmetics_look.h"

#include <array>

#include "platform/render/material.h"

namespace sky {
namespace {

struct ThemeLook {
  glm::vec3 base;
  float glossiness;
  glm::vec3 emissive;
  // The trail ends in the table have alpha 0, so a trail fades out completely while it shifts to
  // its end colour.
  TrailColors trail;
  glm::vec4 badge;
};

// The three band colours carry the themes, so a bought theme feels part of the game's palette.
const std::array<ThemeLook, k_theme_count> k_themes = {{
    {.base = rgb8(170, 104, 240),
     .glossiness = 0.85f,
     .emissive = rgb8(20, 8, 40),
     .trail = {.start = rgba8(196, 140, 255, 225), .end = rgba8(255, 186, 236, 0)},
     .badge = rgba8(182, 117, 245, 150)},
    {.base = rgb8(84, 166, 245),
     .glossiness = 0.9f,
     .emissive = rgb8(6, 20, 40),
     .trail = {.start = rgba8(72, 170, 255, 235), .end = rgba8(190, 240, 255, 0)},
     .badge = rgba8(118, 184, 245, 150)},
    {.base = rgb8(58, 80, 116),
     .glossiness = 1.0f,
     .emissive = rgb8(6, 8, 18),
     .trail = {.start = rgba8(255, 206, 90, 235), .end = rgba8(255, 118, 64, 0)},
     .badge = rgba8(78, 105, 140, 150)},
}};

struct SkinLook {
  SkinPattern pattern;
  float scale;
  std::array<glm::vec3, k_theme_count> color;  // the pattern's colour over each theme
};

// Rows follow the skin numbers. A new skin needs a larger `k_skin_count`, a row here and a name
// below; a forgotten row still compiles and is filled with zeros. Skin 0 leaves its colours zero
// because it has no pattern to paint.
const std::array<SkinLook, k_skin_count> k_skins = {{
    {.pattern = SkinPattern::none, .scale = 1.0f, .color = {}},
    {.pattern = SkinPattern::stripes,
     .scale = 1.0f,
     .color = {rgb8(255, 250, 240), rgb8(255, 252, 245), rgb8(240, 244, 255)}},
    {.pattern = SkinPattern::checks,
     .scale = 1.0f,
     .color = {rgb8(255, 206, 74), rgb8(255, 214, 90), rgb8(255, 200, 70)}},
    {.pattern = SkinPattern::dots,
     .scale = 1.0f,
     .color = {rgb8(80, 238, 198), rgb8(255, 112, 168), rgb8(80, 238, 198)}},
    {.pattern = SkinPattern::band,
     .scale = 1.0f,
     .color = {rgb8(255, 150, 70), rgb8(255, 124, 150), rgb8(255, 206, 90)}},
}};

// The views point at string literals, so a returned name stays valid for the whole run.
constexpr std::array<std::string_view, k_skin_count> k_skin_names = {"CLASSIC", "STRIPES", "CHECKS", "DOTS",
                                                                     "BAND"};
constexpr std::array<std::string_view, k_theme_count> k_theme_names = {"VIOLET", "SKY", "MIDNIGHT"};

}  // namespace

Material ball_material(int skin, int theme) {
  // `at` throws `std::out_of_range` for a bad index; a negative one becomes a huge `size_t` and
  // throws too. The theme is checked here first, which is why the plain `[]` on the skin's colours
  // below stays in range. For example, skin 3 in theme 1 is a (84, 166, 245) ball with (255, 112,
  // 168) dots.
  const ThemeLook& t = k_themes.at(static_cast<size_t>(theme));
  const SkinLook& s = k_skins.at(static_cast<size_t>(skin));
  return Material{.base_color = t.base,
                  .pattern = s.pattern,
                  .pattern_color = s.color[static_cast<size_t>(theme)],
                  .pattern_scale = s.scale,
                  .emissive = t.emissive,
                  .glossiness = t.glossiness};
}

TrailColors theme_trail(int theme) {
  return k_themes.at(static_cast<size_t>(theme)).trail;
}

glm::vec4 theme_badge_color(int theme) {
  return k_themes.at(static_cast<size_t>(theme)).badge;
}

std::string_view skin_name(int skin) {
  return k_skin_names.at(static_cast<size_t>(skin));
}

std::string_view theme_name(int theme) {
  return k_theme_names.at(static_cast<size_t>(theme));
}

}  // namespace sky
