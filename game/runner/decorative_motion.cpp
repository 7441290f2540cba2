/*
 * Moves scenery and rolls the balls by small steps each frame, scaled by the frame time so that
 * rates hold at any frame rate. Rolling depends on the shared run flags, the camera turn on
 * completion alone, and spinning and gliding on neither. Spinners and gliders make their random
 * draw once in `awake`, and their updates then use it.
 */
#include "game/runner/decorative_motion.h"

#include <glm/geometric.hpp>

#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "platform/device/device.h"

namespace sky {
namespace {

bool run_in_progress() {
  return !PlayerFollower::isGameComplete && !PlayerFollower::isGameOver && PlayerController::isHandTouched;
}

float distance_xy(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.y - b.y));
}

// Moves by the whole step even if the target is nearer; the length test avoids dividing by zero on
// the target itself.
void glide(GameObject& object, const glm::vec3& target, float step) {
  const glm::vec3 to_target = target - object.position();
  const float length = glm::length(to_target);
  if (length > 0.0f) object.translate(to_target / length * step);
}

}  // namespace

void CamRotation::update() {
  if (PlayerFollower::isGameComplete) game_object().rotate({0.0f, -speed * world().delta_time(), 0.0f});
}

RotationPlayer::RotationPlayer(RotationPlayerDesc desc)
    : PlayerMesh(desc.PlayerMesh), speed(desc.speed), myMesh(desc.myMesh) {}

void RotationPlayer::update() {
  if (run_in_progress()) game_object().rotate({speed * world().delta_time(), 0.0f, 0.0f});
  // Outside the run check, so a material change shows even while the ball stands still.
  if (PlayerMesh && myMesh) myMesh->set_material(PlayerMesh->material());
}

void RotationPLayerRight::update() {
  if (run_in_progress()) game_object().rotate({speed * world().delta_time(), 0.0f, 0.0f});
}

void TestRotation::awake() {
  Device* device = world().services().device;
  // The default speed of 59 makes both bounds 60; a speed of 119 draws between 60 and 120.
  randValue = device ? device->random_float(60.0f, speed + 1.0f) : 60.0f;
}

void TestRotation::update() {
  game_object().rotate({0.0f, 0.0f, randValue * world().delta_time()});
}

Circle_01_anim_Script::Circle_01_anim_Script(Circle_01_anim_ScriptDesc desc)
    : obj_01(desc.obj_01), pos_01(desc.pos_01), pos_02(desc.pos_02), speed_01(desc.speed_01) {}

void Circle_01_anim_Script::awake() {
  Device* device = world().services().device;
  startSide = device ? 1 + device->random_int(2) : 1;
}

void Circle_01_anim_Script::update() {
  if (!obj_01 || !pos_01 || !pos_02) return;
  const float step = speed_01 * world().delta_time();
  if (startSide == 1) glide(*obj_01, pos_01->position(), step);
  if (startSide == 2) glide(*obj_01, pos_02->position(), step);
  // Tested after the move, so a turn takes effect next frame. If both ends are within range, the
  // second test wins and side 1 is kept.
  if (distance_xy(obj_01->position(), pos_01->position()) <= k_turn_distance) startSide = 2;
  if (distance_xy(obj_01->position(), pos_02->position()) <= k_turn_distance) startSide = 1;
}

}  // namespace sky
