#pragma once
// A rigid body makes its object's first collider dynamic: gravity and contacts move it, and physics
// writes its pose back into the object's transform after every step. Code may still teleport it by
// writing the transform; the body keeps its velocity.
// It does not work without a collider on the same object, and it does not add forces or torques.
// Mass, rotation lock and kinematic mode are fixed at creation; velocity and gravity can change anytime.
// A body that leaves the physics world (object deactivated, component switched off) comes back at rest.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "platform/physics/physics.h"

namespace sky {

struct RigidBodyDesc {
  float mass = 1.0f;  // above zero; anything else falls back to 1 with a log line
  bool use_gravity = true;
  bool freeze_rotation = false;  // contacts never turn it
  bool is_kinematic = false;     // follows its transform like a body without a RigidBody
};

class RigidBody final : public ComponentOf<RigidBody> {
 public:
  explicit RigidBody(RigidBodyDesc desc = {});
  // A copy takes the settings and the velocity, not the Bullet object.
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  float mass() const { return desc_.mass; }
  bool freeze_rotation() const { return desc_.freeze_rotation; }
  bool is_kinematic() const { return desc_.is_kinematic; }

  // World-space linear velocity, in units per second.
  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& velocity);
  bool use_gravity() const { return desc_.use_gravity; }
  // Switched off, the body floats; the world's gravity being set again does not switch it back on.
  void set_use_gravity(bool use_gravity);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class Physics;

  void mode_changed();

  RigidBodyDesc desc_;
  glm::vec3 velocity_{0.0f};  // used while no Bullet body is linked
  PhysicsLink link_;
};

}  // namespace sky
