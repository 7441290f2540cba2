/*
 * Turns box and sphere descriptions into ColliderShape records, logging a warning and using a
 * default where a value is unusable instead of failing. The repair runs before the Collider base
 * is constructed, so the shape stored there is already the corrected one.
 */
#include "platform/physics/colliders.h"

#include <cmath>

#include "base/log.h"

namespace sky {
namespace {

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ColliderShape box_shape(const BoxColliderDesc& desc) {
  // The absolute value turns a size of (-2, 1, 1) into (2, 1, 1); a zero passes unchanged.
  ColliderShape shape{.kind = ColliderShape::Kind::box,
                      .size = glm::abs(desc.size),
                      .center = desc.center,
                      .is_trigger = desc.is_trigger,
                      .layer = desc.layer};
  if (!finite(shape.size)) {
    log_warning("a box collider was given a size that is not a number; it uses 1 x 1 x 1");
    shape.size = glm::vec3(1.0f);
  }
  if (!finite(shape.center)) {
    log_warning("a box collider was given a centre that is not a number; it uses its object's origin");
    shape.center = glm::vec3(0.0f);
  }
  return shape;
}

ColliderShape sphere_shape(const SphereColliderDesc& desc) {
  ColliderShape shape{.kind = ColliderShape::Kind::sphere,
                      .radius = desc.radius,
                      .center = desc.center,
                      .is_trigger = desc.is_trigger,
                      .layer = desc.layer};
  // Negating the comparison also catches NaN, for which an ordering test is false; the second test
  // is there for infinity.
  if (!(shape.radius > 0.0f) || !std::isfinite(shape.radius)) {
    log_warning("a sphere collider was given radius " + std::to_string(desc.radius) + "; it uses 0.5");
    shape.radius = 0.5f;
  }
  if (!finite(shape.center)) {
    log_warning("a sphere collider was given a centre that is not a number; it uses its object's origin");
    shape.center = glm::vec3(0.0f);
  }
  return shape;
}

}  // namespace

BoxCollider::BoxCollider(BoxColliderDesc desc) : Collider(box_shape(desc)) {}

SphereCollider::SphereCollider(SphereColliderDesc desc) : Collider(sphere_shape(desc)) {}

}  // namespace sky
