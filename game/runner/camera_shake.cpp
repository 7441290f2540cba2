#include "game/runner/camera_shake.h"

#include <cmath>

#include "game/state/object_names.h"
#include "platform/device/device.h"

namespace sky {

void CameraShake::Shake() {
  // A shake that starts during another keeps the first one's resting place.
  if (left_ <= 0.0f) rest_ = game_object().local_position();
  left_ = k_seconds;
}

void CameraShake::late_update() {
  if (left_ <= 0.0f) return;
  left_ -= world().delta_time();
  phase_ += world().delta_time();
  if (left_ <= 0.0f) {
    game_object().set_local_position(rest_);
    return;
  }
  // Two unrelated fast wobbles read as a jolt rather than a sway; the fade keeps it short.
  const float amount = k_amplitude * left_ / k_seconds;
  const glm::vec3 offset(std::sin(phase_ * 61.0f), 0.7f * std::sin(phase_ * 83.0f + 1.3f), 0.0f);
  game_object().set_local_position(rest_ + offset * amount);
}

void ball_vibrate(World& world, int milliseconds) {
  if (Device* device = world.services().device) device->vibrate(milliseconds);
  GameObject* holder = world.find(k_cam_holder);
  GameObject* camera = holder ? holder->child(0) : nullptr;
  if (auto* shake = camera ? camera->get<CameraShake>() : nullptr) shake->Shake();
}

}  // namespace sky
