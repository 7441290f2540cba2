/*
 * Keeps scenery in step with the cosmetics and progress by polling each frame. The two ball pieces
 * look their ball up by name, store its material by value and put the stored copy on their own
 * mesh. The start screen's script reads the last played level and switches environments by its
 * band.
 */
#include "game/cosmetics/environment_dressing.h"

#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// The ball's material, if the ball is active and has a mesh.
const Material* ball_material_of(World& world, std::string_view ball) {
  GameObject* object = world.find(ball);
  if (!object) return nullptr;
  const MeshRenderer* mesh = object->get<MeshRenderer>();
  // The pointer leads into the ball's own renderer, so callers copy the material at once and do
  // not keep the pointer.
  return mesh ? &mesh->material() : nullptr;
}

}  // namespace

void EnvironmentScript_Player_Left::awake() {
  const Material* material = ball_material_of(world(), k_player_left);
  // Leaving here also leaves `myMesh` unset, and `update` never looks for it again, so the piece
  // stays undressed even if the ball appears later.
  if (!material) return;
  Player_Left_Material = *material;
  myMesh = game_object().get<MeshRenderer>();
}

void EnvironmentScript_Player_Left::update() {
  // When the ball is gone the copy is left alone, and the mesh goes on wearing the last material
  // seen.
  if (const Material* material = ball_material_of(world(), k_player_left)) Player_Left_Material = *material;
  if (myMesh) myMesh->set_material(Player_Left_Material);
}

void EnvironmentScript_Player_Right::awake() {
  const Material* material = ball_material_of(world(), k_player_right);
  if (!material) return;
  Player_Right_Material = *material;
  // Set only once the right ball has been found, as on the left.
  myMesh2 = game_object().get<MeshRenderer>();
}

void EnvironmentScript_Player_Right::update() {
  if (const Material* material = ball_material_of(world(), k_player_right)) Player_Right_Material = *material;
  if (myMesh2) myMesh2->set_material(Player_Right_Material);
}

StartEnvironMentScript::StartEnvironMentScript(StartEnvironMentScriptDesc desc)
    : En_01(desc.En_01), En_02(desc.En_02), En_03(desc.En_03) {}

void StartEnvironMentScript::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const int band = level_band(prefs->get_int(k_last_played_level, 0));
  // Band 0 stands for no matching environment; returning keeps the current one on instead of
  // switching all three off.
  if (band == 0) return;
  // At most one is on afterwards: band 2 turns `En_02` on and the other two off. Empty slots are
  // skipped.
  if (En_01) En_01->set_active(band == 1);
  if (En_02) En_02->set_active(band == 2);
  if (En_03) En_03->set_active(band == 3);
}

}  // namespace sky
