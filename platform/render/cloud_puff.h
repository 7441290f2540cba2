#pragma once
// A soft patch of cloud: a disc at its object's position, spanning the object's x and z axes (their
// lengths its width and depth) and tilted up at its far (+z) side by half the y axis's length, fading out
// towards its rim. It is drawn with the sprites, two triangles however large it is on screen, where a
// cloud of lit sphere geometry cost a software rasterizer most of a run's triangles.
// It is made for a camera above it looking along +z. It does not light, cast or receive shadows; it fogs
// like everything else.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace sky {

struct CloudPuffSettings {
  glm::vec3 color{1.0f};
  float alpha = 0.9f;  // at the middle
};

class CloudPuff final : public ComponentOf<CloudPuff> {
 public:
  explicit CloudPuff(CloudPuffSettings settings = {}) : settings_(settings) {}

  const CloudPuffSettings& settings() const { return settings_; }

 private:
  CloudPuffSettings settings_;
};

}  // namespace sky
