/*
 * Each component polls the preference store every frame through `stored` and uses the number as an
 * index into a small array, built on the spot, of pointers to its own fields. Slot 0 is the
 * default, which is also what a key never written reads as. Because nothing is cached, a changed
 * preference shows at the next update.
 */
#include "game/cosmetics/player_cosmetics.h"

#include <array>

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// The stored value, or -1 when there is no store to read.
int stored(World& world, std::string_view key) {
  PrefStore* prefs = world.services().prefs;
  return prefs ? prefs->get_int(key, 0) : -1;
}

}  // namespace

PlayerTexture::PlayerTexture(PlayerTextureDesc desc)
    : Texture_default(desc.Texture_default),
      Texture_01(desc.Texture_01),
      Texture_02(desc.Texture_02),
      Texture_03(desc.Texture_03),
      Texture_04(desc.Texture_04) {}

void PlayerTexture::update() {
  const int t = stored(world(), k_game_texture);
  // Covers both the -1 of a missing store and a number past the last skin; either way the skins
  // stay as they were.
  if (t < 0 || t > 4) return;
  const std::array<const Ref<GameObject>*, 5> skins = {&Texture_default, &Texture_01, &Texture_02,
                                                       &Texture_03, &Texture_04};
  // Every skin is written, not just the chosen one, so the previous skin goes off in the same
  // pass. With t = 2 only `Texture_02` ends active; an empty slot is skipped.
  for (size_t i = 0; i < skins.size(); ++i)
    if (*skins[i]) (*skins[i])->set_active(static_cast<int>(i) == t);
}

PlayerTheme::PlayerTheme(PlayerThemeDesc desc)
    : myMesh(desc.myMesh),
      material_default(desc.material_default),
      material_01(desc.material_01),
      material_02(desc.material_02) {}

void PlayerTheme::update() {
  const int t = stored(world(), k_game_theme);
  if (t < 0 || t > 2 || !myMesh) return;
  const std::array<const Material*, 3> materials = {&material_default, &material_01, &material_02};
  myMesh->set_material(*materials[static_cast<size_t>(t)]);
}

PlayeTailScript::PlayeTailScript(PlayeTailScriptDesc desc)
    : trail(desc.trail),
      start_color_default(desc.start_color_default),
      start_color_01(desc.start_color_01),
      start_color_02(desc.start_color_02),
      end_color_default(desc.end_color_default),
      end_color_01(desc.end_color_01),
      end_color_02(desc.end_color_02) {}

void PlayeTailScript::update() {
  const int t = stored(world(), k_game_theme);
  if (t < 0 || t > 2 || !trail) return;
  // Both arrays must keep the same order, since one index picks a start and end colour that belong
  // together.
  const std::array<const glm::vec4*, 3> starts = {&start_color_default, &start_color_01, &start_color_02};
  const std::array<const glm::vec4*, 3> ends = {&end_color_default, &end_color_01, &end_color_02};
  trail->set_start_color(*starts[static_cast<size_t>(t)]);
  trail->set_end_color(*ends[static_cast<size_t>(t)]);
}

}  // namespace sky
