#include "platform/physics/physics.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/world.h"
#include "platform/physics/bullet_body.h"
#include "platform/physics/rigid_body.h"

namespace sky {
namespace {

PhysicsBody* body_of(const btCollisionObject* object) {
  return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

bool can_touch(const PhysicsBody& a, const PhysicsBody& b) {
  if (a.object == b.object) return false;
  if (!a.dynamic && !b.dynamic) return false;
  return !(a.shape.layer == CollisionLayer::ball && b.shape.layer == CollisionLayer::ball);
}

// Decides pairs in the broadphase, so filtered pairs never cost a narrowphase test.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const PhysicsBody* a = body_of(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const PhysicsBody* b = body_of(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return a && b && can_touch(*a, *b);
  }
};

// Whether a vertical segment from `top` down to `bottom` passes through a box or sphere body. Worked out
// exactly: Bullet's own ray against a convex shape is an approximation that misses a long slab now and
// then.
bool segment_meets(const PhysicsBody& body, const btVector3& top, const btVector3& bottom) {
  const btTransform to_local = body.bt_body->getWorldTransform().inverse();
  const btVector3 a = to_local(top);
  const btVector3 b = to_local(bottom);
  if (body.shape.kind == ColliderShape::Kind::sphere) {
    const btScalar radius = static_cast<const btSphereShape&>(*body.bt_shape).getRadius();
    const btVector3 d = b - a;
    const btScalar t =
        std::clamp(-a.dot(d) / std::max(d.length2(), btScalar(1e-12)), btScalar(0), btScalar(1));
    return (a + d * t).length2() <= radius * radius;
  }
  const btVector3 half = static_cast<const btBoxShape&>(*body.bt_shape).getHalfExtentsWithoutMargin();
  btScalar enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar from = a[axis], span = b[axis] - a[axis];
    if (std::abs(span) < 1e-9f) {
      if (from < -half[axis] || from > half[axis]) return false;
      continue;
    }
    btScalar t0 = (-half[axis] - from) / span, t1 = (half[axis] - from) / span;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// The bodies whose bounds a segment's bounds reach, as the broadphase keeps them.
struct BoundsHits final : btBroadphaseAabbCallback {
  std::vector<const PhysicsBody*> bodies;
  bool process(const btBroadphaseProxy* proxy) override {
    if (const PhysicsBody* body = body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
      bodies.push_back(body);
    return true;
  }
};

uint64_t pair_key(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

glm::vec3 world_scale(const GameObject& object) {
  const glm::mat4 m = object.world_matrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

btTransform body_transform(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& offset) {
  return btTransform(to_bt(rotation), to_bt(position + rotation * offset));
}

struct Begin {
  uint64_t key;
  bool trigger;
};

// Bullet reserves pools for 4,096 contact manifolds and collision algorithms up front (about 4 MB); a level
// keeps a few dozen at once, and a pool that runs out takes more from the heap.
btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

struct Physics::Impl {
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<uint32_t, PhysicsBody*> by_id;
  std::unordered_set<uint64_t> touching;  // pairs touching after the last step
  std::unordered_set<uint64_t> now_touching;
  std::vector<Begin> begins;
  uint32_t next_id = 1;
  size_t in_world = 0;

  void build(Physics& physics, PhysicsBody& body);
  void teardown(PhysicsBody& body, bool keep_motion);
  void push_pose(PhysicsBody& body);
  void pull_pose(PhysicsBody& body);
  void collect_begins();
  void deliver(const Begin& begin);
  void deliver_side(uint32_t self_id, GameObject& self, GameObject& other, bool trigger);
};

Physics::Physics(PhysicsSettings settings) : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(to_bt(settings.gravity));
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  // Resting track pieces are never moved; their boxes are refreshed only when a push wakes them.
  impl_->world.setForceUpdateAllAabbs(false);
}

Physics::~Physics() {
  // Components may outlive this world: they must find their links empty, and Bullet must not be left
  // holding bodies that are about to be freed.
  for (auto& body : impl_->bodies) {
    impl_->teardown(*body, false);
    body->link->physics = nullptr;
    body->link->body = nullptr;
  }
}

glm::vec3 Physics::gravity() const {
  return to_glm(impl_->world.getGravity());
}

void Physics::set_gravity(const glm::vec3& gravity) {
  // Bullet skips bodies flagged BT_DISABLE_WORLD_GRAVITY, which is how a switched-off body stays off.
  impl_->world.setGravity(to_bt(gravity));
}

size_t Physics::body_count() const {
  return impl_->in_world;
}

bool Physics::solid_below(const glm::vec3& from, float depth) const {
  const btVector3 top = to_bt(from);
  const btVector3 bottom = to_bt(from - glm::vec3(0.0f, depth, 0.0f));
  BoundsHits hits;
  impl_->broadphase.aabbTest(bottom, top, hits);
  return std::any_of(hits.bodies.begin(), hits.bodies.end(), [&](const PhysicsBody* body) {
    return !body->shape.is_trigger && body->shape.layer != CollisionLayer::ball && body->bt_body &&
           segment_meets(*body, top, bottom);
  });
}

// --- joining and leaving

void Physics::attach(Component& collider, PhysicsLink& link, const ColliderShape& shape) {
  if (link.body) return;
  auto body = std::make_unique<PhysicsBody>();
  body->id = impl_->next_id++;
  body->index = impl_->bodies.size();
  body->object = &collider.game_object();
  body->link = &link;
  body->shape = shape;
  link = PhysicsLink{.physics = this, .body = body.get()};
  impl_->by_id[body->id] = body.get();
  impl_->bodies.push_back(std::move(body));
}

void Physics::detach(PhysicsLink& link) {
  PhysicsBody* body = link.body;
  if (!body) return;
  const bool was_dynamic = body->dynamic;
  impl_->teardown(*body, false);
  impl_->by_id.erase(body->id);
  link = PhysicsLink{};

  auto& bodies = impl_->bodies;
  const size_t index = body->index;
  std::swap(bodies[index], bodies.back());
  bodies[index]->index = index;
  const GameObject& object = *bodies.back()->object;
  if (was_dynamic) rigid_body_changed(object);  // another collider of the object may drive it now
  bodies.pop_back();
}

void Physics::rigid_body_changed(const GameObject& object) {
  for (auto& body : impl_->bodies)
    if (body->object == &object) body->dirty = true;
}

void Physics::release(RigidBody& rigid_body) {
  PhysicsBody* body = rigid_body.link_.body;
  if (!body) return;
  body->rigid = nullptr;
  body->dirty = true;
  rigid_body.link_ = PhysicsLink{};
}

void Physics::Impl::teardown(PhysicsBody& body, bool keep_motion) {
  if (body.rigid) {
    body.rigid->velocity_ =
        keep_motion && body.bt_body ? to_glm(body.bt_body->getLinearVelocity()) : glm::vec3(0.0f);
    body.rigid->link_ = PhysicsLink{};
    body.rigid = nullptr;
  }
  if (body.bt_body) {
    world.removeRigidBody(body.bt_body.get());
    --in_world;
  }
  body.bt_body.reset();
  body.bt_shape.reset();
  body.dynamic = false;
}

void Physics::Impl::build(Physics& physics, PhysicsBody& body) {
  // A rebuild keeps the body's motion: only its mode changed, not where it is going.
  teardown(body, true);
  body.dirty = false;
  GameObject& object = *body.object;
  const glm::vec3 scale = world_scale(object);
  if (body.shape.kind == ColliderShape::Kind::box) {
    body.bt_shape = std::make_unique<btBoxShape>(to_bt(body.shape.size * scale * 0.5f));
  } else {
    const float largest = std::max({scale.x, scale.y, scale.z});
    body.bt_shape = std::make_unique<btSphereShape>(body.shape.radius * largest);
  }
  body.offset = body.shape.center * scale;

  RigidBody* rigid = object.get<RigidBody>();
  body.dynamic = rigid && rigid->is_active_and_enabled() && !rigid->is_kinematic() && !rigid->link_.body;
  const float mass = body.dynamic ? rigid->mass() : 0.0f;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (body.dynamic) body.bt_shape->calculateLocalInertia(mass, inertia);

  body.synced_position = object.position();
  body.synced_rotation = object.rotation();
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.bt_shape.get(), inertia);
  info.m_startWorldTransform = body_transform(body.synced_position, body.synced_rotation, body.offset);
  body.bt_body = std::make_unique<btRigidBody>(info);
  btRigidBody& bt = *body.bt_body;
  bt.setUserPointer(&body);

  int flags = bt.getCollisionFlags();
  if (body.shape.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (body.dynamic) {
    // A resting ball would fall asleep after two seconds and then ignore the track vanishing beneath it.
    bt.setActivationState(DISABLE_DEACTIVATION);
    apply_motion_settings(bt, *rigid, world.getGravity());
    bt.setLinearVelocity(to_bt(rigid->velocity_));
    body.rigid = rigid;
    rigid->link_ = PhysicsLink{.physics = &physics, .body = &body};
  } else {
    // Kinematic rather than static: Bullet lets an idle kinematic body sleep, and a push wakes it and
    // gives it the velocity of its move, so moving obstacles push what they hit.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  bt.setCollisionFlags(flags);
  world.addRigidBody(&bt);
  ++in_world;
}

// --- the step

void Physics::Impl::push_pose(PhysicsBody& body) {
  const glm::vec3 position = body.object->position();
  // A trigger sphere turned about its own centre covers the same space: a spinning gem need not wake
  // its body, whose kinematic state and bounds Bullet would otherwise redo every step.
  const bool turn_matters = body.dynamic || body.shape.kind != ColliderShape::Kind::sphere ||
                            !body.shape.is_trigger || body.offset != glm::vec3(0.0f);
  if (!turn_matters && position == body.synced_position) return;
  const glm::quat rotation = body.object->rotation();
  if (position == body.synced_position && rotation == body.synced_rotation) return;
  body.synced_position = position;
  body.synced_rotation = rotation;
  btRigidBody& bt = *body.bt_body;
  bt.setWorldTransform(body_transform(position, rotation, body.offset));
  // A dynamic body is teleported; a kinematic one keeps its previous pose as the start of its move.
  if (body.dynamic) bt.setInterpolationWorldTransform(bt.getWorldTransform());
  bt.activate(true);
}

void Physics::Impl::pull_pose(PhysicsBody& body) {
  const btTransform& t = body.bt_body->getWorldTransform();
  const glm::quat rotation = to_glm(t.getRotation());
  GameObject& object = *body.object;
  object.set_position(to_glm(t.getOrigin()) - rotation * body.offset);
  object.set_rotation(rotation);
  // Read back through the parents: the next push compares against exactly what the object holds.
  body.synced_position = object.position();
  body.synced_rotation = object.rotation();
}

void Physics::Impl::collect_begins() {
  now_touching.clear();
  begins.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const PhysicsBody* a = body_of(manifold->getBody0());
    const PhysicsBody* b = body_of(manifold->getBody1());
    if (!a || !b) continue;
    const uint64_t key = pair_key(a->id, b->id);
    const bool trigger = a->shape.is_trigger || b->shape.is_trigger;
    now_touching.insert(key);
    if (!touching.contains(key)) begins.push_back(Begin{.key = key, .trigger = trigger});
    // Bullet keeps a trigger's points until they drift apart; cleared, the next step sees only overlap.
    if (trigger) manifold->clearManifold();
  }
  std::swap(touching, now_touching);
  std::sort(begins.begin(), begins.end(), [](const Begin& a, const Begin& b) { return a.key < b.key; });
}

void Physics::Impl::deliver(const Begin& begin) {
  const auto first = static_cast<uint32_t>(begin.key >> 32);
  const auto second = static_cast<uint32_t>(begin.key);
  // A pair whose collider left during an earlier pair's callbacks never began for the game.
  if (!by_id.contains(first) || !by_id.contains(second)) return;
  GameObject& a = *by_id[first]->object;
  GameObject& b = *by_id[second]->object;
  deliver_side(first, a, b, begin.trigger);
  deliver_side(second, b, a, begin.trigger);
}

void Physics::Impl::deliver_side(uint32_t self_id, GameObject& self, GameObject& other, bool trigger) {
  // Once a pair has begun, both sides hear it; only a receiver whose own collider has left (switched off,
  // deactivated, removed by a callback) hears nothing more. Objects stay in memory until the frame ends.
  const size_t count = self.components().size();  // components added by a callback hear the next touch
  for (size_t i = 0; i < count && by_id.contains(self_id); ++i) {
    Component& component = *self.components()[i];
    if (!component.is_active_and_enabled()) continue;
    if (trigger)
      component.on_trigger_enter(other);
    else
      component.on_collision_enter(other);
  }
}

void Physics::fixed_step(World& /*world*/, float step_seconds) {
  Impl& impl = *impl_;
  for (size_t i = 0; i < impl.bodies.size(); ++i) {
    PhysicsBody& body = *impl.bodies[i];
    if (body.dirty)
      impl.build(*this, body);
    else
      impl.push_pose(body);
  }

  // No sub-steps: the world already cuts frame time into fixed steps.
  impl.world.stepSimulation(step_seconds, 0);

  for (auto& body : impl.bodies)
    if (body->dynamic) impl.pull_pose(*body);

  impl.collect_begins();
  // Callbacks can change the list; deliver from a copy.
  const std::vector<Begin> begins = impl.begins;
  for (const Begin& begin : begins) impl.deliver(begin);
}

}  // namespace sky
