/*
 * Keeps a rigid body's settings and passes velocity and gravity changes straight to its Bullet
 * body while one is linked. Without a link, the velocity is held here. Switching the component on
 * or off only notifies physics, which rebuilds the object's colliders before the next step.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "base/log.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/physics/bullet_body.h"

namespace sky {

RigidBody::RigidBody(RigidBodyDesc desc) : desc_(desc) {
  if (!(desc_.mass > 0.0f) || !std::isfinite(desc_.mass)) {
    log_warning("a rigid body was given mass " + std::to_string(desc_.mass) + "; it uses 1");
    desc_.mass = 1.0f;
  }
}

// Reads through velocity(), so a linked source gives its live Bullet value, not the stored one;
// link_ starts empty, so two components never share a body.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf(other), desc_(other.desc_), velocity_(other.velocity()) {}

RigidBody::~RigidBody() {
  if (link_.physics) link_.physics->release(*this);
}

glm::vec3 RigidBody::velocity() const {
  return link_.body ? to_glm(link_.body->bt_body->getLinearVelocity()) : velocity_;
}

void RigidBody::set_velocity(const glm::vec3& velocity) {
  velocity_ = velocity;
  if (link_.body) link_.body->bt_body->setLinearVelocity(to_bt(velocity));
}

void RigidBody::set_use_gravity(bool use_gravity) {
  desc_.use_gravity = use_gravity;
  // Reads the flag back through this object, so desc_ must be updated first.
  if (link_.body) apply_motion_settings(*link_.body->bt_body, *this, to_bt(link_.physics->gravity()));
}

void RigidBody::on_enable() {
  mode_changed();
}

void RigidBody::on_disable() {
  mode_changed();
}

void RigidBody::mode_changed() {
  if (Physics* physics = world().services().physics) physics->rigid_body_changed(game_object());
}

void apply_motion_settings(btRigidBody& body, const RigidBody& rigid, const btVector3& world_gravity) {
  // The flag keeps the world's later setGravity calls away from this body; the zero stops it now.
  const int flags = body.getFlags();
  if (rigid.use_gravity()) {
    body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_gravity);
  } else {
    body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  if (rigid.freeze_rotation()) {
    body.setAngularFactor(0.0f);
    // A zero angular factor stops contacts from adding spin but leaves existing spin, so that is
    // cleared too.
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  }
}

}  // namespace sky
