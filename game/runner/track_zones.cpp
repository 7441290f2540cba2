/*
 * Both zones filter by tag, then raise a class-wide flag or switch an object off.
 */
#include "game/runner/track_zones.h"

#include "base/log.h"
#include "game/state/object_names.h"
#include "game/ui_root/run_outcome.h"

namespace sky {
namespace {

bool is_ball(const GameObject& object) {
  return object.tag() == k_tag_left_ball || object.tag() == k_tag_right_ball;
}

void withdraw_revive(const GameObject& ball) {
  if (!is_ball(ball)) return;
  // Stays set after the ball leaves; `PlayerFollower::start` clears it.
  StartCanvasButtonScript::isLongDropped = true;
  log_debug(ball.tag());
}

}  // namespace

void NOWatchadColliderScript::on_trigger_enter(GameObject& other) {
  withdraw_revive(other);
}

void NOWatchadColliderScript::on_collision_enter(GameObject& other) {
  withdraw_revive(other);
}

void LongPathScript::on_trigger_enter(GameObject& other) {
  // Either ball is enough, and a zone without an `enemy` does nothing.
  if (is_ball(other) && enemy) enemy->set_active(false);
}

}  // namespace sky
