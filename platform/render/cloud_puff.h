#pragma once
// A soft patch of cloud: a disc at its object's position, as wide and deep as the object's x and z scale
// and tilted up at its far side by half its y scale, fading out towards its rim. It is drawn with the
// sprites, two triangles however large it is on screen, where a cloud of lit sphere geometry cost a software
// rasterizer most of a run's triangles.
// It does not light, cast or receive shadows; it fogs like everything else and turns with its object
// only about the vertical.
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
