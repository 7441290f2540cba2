#pragma once
// Box and sphere colliders. A collider touches other colliders (and calls `on_collision_enter` on both
// objects when a touch begins) or, as a trigger, only notices them (`on_trigger_enter` on both).
// Switched off with `set_enabled(false)`, a collider leaves the physics world at once: nothing touches it
// and it fires nothing until it is switched on again. Without a `RigidBody` it follows its object's
// transform (a static or a moving obstacle).
// Shapes are fixed at creation and scaled by the object's scale at the time the collider joins.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "platform/physics/physics.h"

namespace sky {

struct BoxColliderDesc {
  glm::vec3 size{1.0f};  // full size along the object's own axes
  glm::vec3 center{0.0f};
  bool is_trigger = false;
  CollisionLayer layer = CollisionLayer::world;
};

class BoxCollider final : public ComponentOf<BoxCollider> {
 public:
  explicit BoxCollider(BoxColliderDesc desc = {});
  // A copy takes the settings, not the Bullet object.
  BoxCollider(const BoxCollider& other);
  ~BoxCollider() override;

  glm::vec3 size() const { return shape_.size; }
  glm::vec3 center() const { return shape_.center; }
  bool is_trigger() const { return shape_.is_trigger; }
  CollisionLayer layer() const { return shape_.layer; }

  void on_enable() override;
  void on_disable() override;

 private:
  ColliderShape shape_;
  PhysicsLink link_;
};

struct SphereColliderDesc {
  float radius = 0.5f;
  glm::vec3 center{0.0f};
  bool is_trigger = false;
  CollisionLayer layer = CollisionLayer::world;
};

class SphereCollider final : public ComponentOf<SphereCollider> {
 public:
  explicit SphereCollider(SphereColliderDesc desc = {});
  // A copy takes the settings, not the Bullet object.
  SphereCollider(const SphereCollider& other);
  ~SphereCollider() override;

  float radius() const { return shape_.radius; }
  glm::vec3 center() const { return shape_.center; }
  bool is_trigger() const { return shape_.is_trigger; }
  CollisionLayer layer() const { return shape_.layer; }

  void on_enable() override;
  void on_disable() override;

 private:
  ColliderShape shape_;
  PhysicsLink link_;
};

}  // namespace sky
