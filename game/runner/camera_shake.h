#pragma once
// `CameraShake`, on the level camera: a short decaying jolt of its local position, the desktop's
// stand-in for the phone's vibrator when a ball bursts. `Shake()` starts (or restarts) it.
// `ball_vibrate` is what the ball contacts call: the device's vibrator for that long, and a shake of the
// current level camera ("CamHolder", child 0) when it carries one. Library: sky_runner.
#include <glm/glm.hpp>

#include "engine/world.h"

namespace sky {

class CameraShake final : public ComponentOf<CameraShake> {
 public:
  static constexpr float k_seconds = 0.28f;
  static constexpr float k_amplitude = 0.16f;

  void Shake();
  void late_update() override;

 private:
  glm::vec3 rest_{0.0f};
  float left_ = 0.0f;
  float phase_ = 0.0f;
};

// Vibrates the device for `milliseconds` and shakes the level camera.
void ball_vibrate(World& world, int milliseconds);

}  // namespace sky
