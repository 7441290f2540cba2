#pragma once
// Box and sphere colliders. A collider touches other colliders (and calls `on_collision_enter` on both
// objects when a touch begins) or, as a trigger, only notices them (`on_trigger_enter` on both).
// Switched off with `set_enabled(false)`, a collider leaves the physics world at once: nothing touches it
// and it fires nothing until it is switched on again. Without a `RigidBody` it follows its object's
// transform (a static or a moving obstacle).
// Shapes are fixed at creation and scaled by the object's scale at the time the collider joins.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/world.h"
#include "platform/physics/physics.h"

namespace sky {

struct BoxColliderDesc {
  glm::vec3 size{1.0f};  // full size along the object's own axes
  glm::vec3 center{0.0f};
  bool is_trigger = false;
  CollisionLayer layer = CollisionLayer::world;
};

// What both kinds share: the shape they were made with and their link to the physics world.
template <class Self>
class Collider : public ComponentOf<Self> {
 public:
  glm::vec3 center() const { return shape_.center; }
  bool is_trigger() const { return shape_.is_trigger; }
  CollisionLayer layer() const { return shape_.layer; }

  void on_enable() override {
    if (Physics* physics = this->world().services().physics) physics->attach(*this, link_, shape_);
  }
  void on_disable() override {
    if (link_.physics) link_.physics->detach(link_);
  }

 protected:
  explicit Collider(ColliderShape shape) : shape_(shape) {}
  // A copy takes the settings, not the Bullet object.
  Collider(const Collider& other) : ComponentOf<Self>(other), shape_(other.shape_) {}
  ~Collider() override { on_disable(); }

  const ColliderShape& shape() const { return shape_; }

 private:
  ColliderShape shape_;
  PhysicsLink link_;
};

class BoxCollider final : public Collider<BoxCollider> {
 public:
  explicit BoxCollider(BoxColliderDesc desc = {});

  glm::vec3 size() const { return shape().size; }
};

struct SphereColliderDesc {
  float radius = 0.5f;
  glm::vec3 center{0.0f};
  bool is_trigger = false;
  CollisionLayer layer = CollisionLayer::world;
};

class SphereCollider final : public Collider<SphereCollider> {
 public:
  explicit SphereCollider(SphereColliderDesc desc = {});

  float radius() const { return shape().radius; }
};

}  // namespace sky
