#pragma once
// Rigid bodies, colliders and triggers over Bullet, stepped by the world in fixed steps (a `System`).
// Each step, in this order:
//   1. colliders that joined or whose rigid body changed get their Bullet objects;
//   2. every object whose world pose differs from what physics last saw (code teleported it, or a
//      parent moved it) is pushed into its body, and the body is woken;
//   3. Bullet steps; dynamic bodies are pulled back into their objects (as local values under a parent);
//   4. every pair that started touching in this step calls `on_collision_enter(other)`, or for a
//      trigger `on_trigger_enter(other)`, on each active, enabled component of both objects.
// A collider is dynamic when its object carries an enabled, non-kinematic `RigidBody` (the object's first
// collider only); every other collider is kinematic and follows its object's transform, so static and
// moving obstacles both work. Two kinematic colliders, two colliders of one object and two colliders on
// the ball layer never touch. Colliders join the Bullet world when enabled on an active object and leave
// it at once when switched off, deactivated or removed, also from inside a callback: from then on they
// hear nothing, and pairs of that step that had not begun to be delivered fire nothing.
// One query: whether something solid lies straight below a point (the track under a ball's centre).
// It does not do joints, general ray casts, forces or continuous collision: a body moving more than its own
// size in one step can pass through a thin collider. An object's scale is read when its collider joins. One
// Physics serves one world; destroy it after the world (components still alive when it goes find their links
// empty and do nothing). Without a physics service in the world, colliders do nothing.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

#include "engine/system.h"

namespace sky {

class Component;
class GameObject;
class RigidBody;

// Balls never touch other balls; everything else touches everything.
enum class CollisionLayer { world, ball };

// What a collider component asks of the physics world.
struct ColliderShape {
  enum class Kind { box, sphere };
  Kind kind = Kind::box;
  glm::vec3 size{1.0f};  // a box's full size, in the object's own units
  float radius = 0.5f;   // a sphere's radius, scaled by the object's largest scale axis
  glm::vec3 center{0.0f};
  bool is_trigger = false;
  CollisionLayer layer = CollisionLayer::world;
};

// The Bullet-side record of one collider; defined inside the physics library only.
struct PhysicsBody;

// How a component reaches its Bullet object. Physics fills and clears it; components only read it.
struct PhysicsLink {
  class Physics* physics = nullptr;
  PhysicsBody* body = nullptr;
};

struct PhysicsSettings {
  // About twice the earth's pull: a ball drops off the track and out of sight quickly, as an arcade
  // game wants, and follows dips in the track instead of floating over them.
  glm::vec3 gravity{0.0f, -20.0f, 0.0f};
};

class Physics final : public System {
 public:
  explicit Physics(PhysicsSettings settings = {});
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  ~Physics() override;

  // One fixed step: build, push, step, pull, then deliver the contacts that began.
  void fixed_step(World& world, float step_seconds) override;

  glm::vec3 gravity() const;
  // Sets the world's gravity; bodies whose gravity is switched off keep it off.
  void set_gravity(const glm::vec3& gravity);
  // Colliders currently in the Bullet world.
  size_t body_count() const;
  // A solid collider (not a trigger, not on the ball layer) lies straight below `from` within `depth`,
  // as the last step left the world.
  bool solid_below(const glm::vec3& from, float depth) const;

 private:
  friend class RigidBody;
  template <class Self>
  friend class Collider;
  struct Impl;

  // A collider joins: it gets its Bullet object before the next step.
  void attach(Component& collider, PhysicsLink& link, const ColliderShape& shape);
  // A collider leaves the Bullet world now; its pairs deliver nothing more.
  void detach(PhysicsLink& link);
  // A rigid body of this object was switched on or off: its colliders are rebuilt before the next step.
  void rigid_body_changed(const GameObject& object);
  // A rigid body is going away while it still drives a body.
  void release(RigidBody& rigid_body);

  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
