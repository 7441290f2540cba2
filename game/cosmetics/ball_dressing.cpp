/*
 * Builds the objects and components that let a ball wear the stored cosmetics. Materials and trail
 * colours come from the look tables and are handed over for all themes at once, so the components
 * can switch later without coming back here. The order matters: a skin object and its shell must
 * exist before `PlayerTheme` and `PlayerTexture` can be given pointers to them.
 */
#include "game/cosmetics/ball_dressing.h"

#include <array>
#include <string>

#include "game/cosmetics/cosmetics_look.h"
#include "game/cosmetics/player_cosmetics.h"

namespace sky {
namespace {

// Just outside the ball, so the patterned shell hides the plain one without fighting it for depth.
constexpr float k_shell_scale = 1.015f;

// One skin in the three themes, for one mesh: the skin stays fixed and the theme index runs from 0
// to 2.
PlayerThemeDesc theme_materials(int skin, MeshRenderer* mesh) {
  return {.myMesh = mesh,
          .material_default = ball_material(skin, 0),
          .material_01 = ball_material(skin, 1),
          .material_02 = ball_material(skin, 2)};
}

}  // namespace

// Without a ball nothing is created. Each call makes five new skin objects and does not look for
// earlier ones.
void dress_ball(World& world, BallDressingDesc desc) {
  if (!desc.ball) return;
  GameObject& ball = *desc.ball;
  GameObject& parent = desc.skin_parent ? *desc.skin_parent : ball;
  MeshRenderer* mesh = ball.get<MeshRenderer>();
  // Skin 0 has no pattern, so the ball's own mesh gets the plain material of each theme.
  if (mesh) ball.add<PlayerTheme>(theme_materials(0, mesh));

  std::array<GameObject*, k_skin_count> skins{};
  for (int skin = 0; skin < k_skin_count; ++skin) {
    const std::string name = skin == 0 ? "Texture_default" : "Texture_0" + std::to_string(skin);
    // Created inactive, so no shell shows until its object is switched on.
    GameObject& object =
        world.create({.name = name, .active = false, .parent = &parent, .scale = glm::vec3(k_shell_scale)});
    // Skin 0 gets an object but no shell: with it on, nothing covers the plain ball.
    if (skin > 0) {
      // The theme 0 material is only a starting value; the `PlayerTheme` added next holds this
      // shell's material for each theme.
      MeshRenderer& shell = object.add<MeshRenderer>(MeshRendererSettings{
          .mesh = MeshKind::sphere, .material = ball_material(skin, 0), .receives_blob_shadow = false});
      // On the ball, not the shell: a hidden shell is already in the theme the moment it is shown.
      ball.add<PlayerTheme>(theme_materials(skin, &shell));
    }
    skins[static_cast<size_t>(skin)] = &object;
  }
  ball.add<PlayerTexture>(PlayerTextureDesc{.Texture_default = skins[0],
                                            .Texture_01 = skins[1],
                                            .Texture_02 = skins[2],
                                            .Texture_03 = skins[3],
                                            .Texture_04 = skins[4]});

  // A trail given by the caller wins over the ball's own. With neither, the skins and themes above
  // are already in place and only the trail colouring is left out.
  TrailRenderer* trail = desc.trail ? desc.trail : ball.get<TrailRenderer>();
  if (!trail) return;
  const std::array<TrailColors, k_theme_count> trails = {theme_trail(0), theme_trail(1), theme_trail(2)};
  ball.add<PlayeTailScript>(PlayeTailScriptDesc{.trail = trail,
                                                .start_color_default = trails[0].start,
                                                .start_color_01 = trails[1].start,
                                                .start_color_02 = trails[2].start,
                                                .end_color_default = trails[0].end,
                                                .end_color_01 = trails[1].end,
                                                .end_color_02 = trails[2].end});
}

}  // namespace sky
