#pragma once
// Inside the physics library only: the Bullet-side record of one collider and the conversions between
// glm and Bullet. Nothing outside platform/physics/ includes this header.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

#include "engine/game_object.h"
#include "platform/physics/physics.h"

namespace sky {

struct PhysicsBody {
  // Never reused: a collider switched back on gets a new id, so its old pairs cannot count as ongoing.
  uint32_t id = 0;
  size_t index = 0;  // position in the physics world's list
  GameObject* object = nullptr;
  PhysicsLink* link = nullptr;  // the collider's
  RigidBody* rigid = nullptr;   // the rigid body driving it, when dynamic
  ColliderShape shape;
  glm::vec3 offset{0.0f};  // the centre, scaled, in the object's frame
  std::unique_ptr<btCollisionShape> bt_shape;
  std::unique_ptr<btRigidBody> bt_body;
  bool dynamic = false;
  bool dirty = true;                // (re)build before the next step
  glm::vec3 synced_position{0.0f};  // the object's world pose as physics last wrote or read it
  glm::quat synced_rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline btVector3 to_bt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 to_glm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat to_glm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// Gravity switch and rotation lock of a dynamic body, from its rigid body's settings.
void apply_motion_settings(btRigidBody& body, const RigidBody& rigid, const btVector3& world_gravity);

}  // namespace sky
