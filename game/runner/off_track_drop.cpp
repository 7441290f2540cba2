/*
 * Watches for solid ground under its ball during a live run and, after a grace period without any,
 * takes over the fall by hand. The fall continues after the run is lost, and ends when a run is
 * live but not yet started.
 */
#include "game/runner/off_track_drop.h"

#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/state/level_rules.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"

namespace sky {

void OffTrackDrop::update() {
  const float dt = world().delta_time();
  const bool live = !PlayerFollower::isGameOver && !PlayerFollower::isGameComplete;
  if (dropping_) {
    if (live && !PlayerController::isHandTouched) return stop_dropping();
    // Nothing in the physics world moves the ball now; it falls as the world's gravity would take it.
    glm::vec3 p = game_object().position();
    // Below this height the ball stays put but remains in the dropping state.
    if (p.y < k_fall_height) return;
    const Physics* physics = world().services().physics;
    fall_speed_ += (physics ? -physics->gravity().y : 20.0f) * dt;
    // Speed is updated before position: from rest at 20 units per second squared, a 0.1 s frame
    // gives speed 2 and a drop of 0.2.
    p.y -= fall_speed_ * dt;
    game_object().set_position(p);
    return;
  }
  const Physics* physics = world().services().physics;
  if (!live || !PlayerController::isHandTouched || !physics ||
      physics->solid_below(game_object().position(), k_support_depth)) {
    // Only an unbroken gap counts towards the grace time.
    unsupported_seconds_ = 0.0f;
    return;
  }
  unsupported_seconds_ += dt;
  if (unsupported_seconds_ > k_grace_seconds) start_dropping();
}

void OffTrackDrop::start_dropping() {
  dropping_ = true;
  fall_speed_ = 0.0f;
  if (auto* collider = game_object().get<SphereCollider>()) collider->set_enabled(false);
}

// Restores the collider and a full grace period, but leaves the ball's position alone.
void OffTrackDrop::stop_dropping() {
  dropping_ = false;
  unsupported_seconds_ = 0.0f;
  if (auto* collider = game_object().get<SphereCollider>()) collider->set_enabled(true);
}

}  // namespace sky
