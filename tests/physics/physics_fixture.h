#pragma once
// A small world with real Bullet physics: boxes for track and obstacles, balls of radius 0.45 on the ball
// layer, and a recorder component on every object that writes each contact and trigger callback into
// one journal, in the order they were delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "engine/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace sky::test {

inline constexpr double k_frame = 1.0 / 60.0;
inline constexpr float k_ball_radius = 0.45f;
inline constexpr float k_resting_y = 0.9f;  // a ball's centre on a track whose top is at 0.45

// "Ball collision Ground": the receiver, the callback, the other object.
using Journal = std::vector<std::string>;

class Recorder final : public ComponentOf<Recorder> {
 public:
  using React = std::function<void(GameObject& self, GameObject& other)>;
  Recorder(Journal* journal, React react = {}) : journal_(journal), react_(std::move(react)) {}

  void on_collision_enter(GameObject& other) override { record("collision", other); }
  void on_trigger_enter(GameObject& other) override { record("trigger", other); }

 private:
  void record(const char* kind, GameObject& other) {
    journal_->push_back(game_object().name() + " " + kind + " " + other.name());
    if (react_) react_(game_object(), other);
  }

  Journal* journal_;
  React react_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    set_log_echo(false);
    world.add_system(physics);
  }

  // A box collider of that full size around `center`, tagged as track.
  GameObject& box(std::string name, glm::vec3 center, glm::vec3 size, BoxColliderDesc desc = {}) {
    GameObject& object = world.create({.name = std::move(name), .tag = "ground", .position = center});
    desc.size = size;
    object.add<BoxCollider>(desc);
    object.add<Recorder>(&journal);
    return object;
  }
  // Flat track 5.2 wide with its top at y = 0.45, from z = z0 to z1.
  GameObject& track(std::string name, float z0, float z1, float width = 5.2f) {
    return box(std::move(name), {0.0f, 0.2f, (z0 + z1) / 2}, {width, 0.5f, z1 - z0});
  }
  GameObject& ball(std::string name, glm::vec3 position, GameObject* parent = nullptr,
                   RigidBodyDesc rigid = {}, Recorder::React react = {},
                   CollisionLayer layer = CollisionLayer::ball) {
    GameObject& object =
        world.create({.name = std::move(name), .tag = "Player_Left", .parent = parent, .position = position});
    object.add<SphereCollider>(SphereColliderDesc{.radius = k_ball_radius, .layer = layer});
    object.add<RigidBody>(rigid);
    object.add<Recorder>(&journal, std::move(react));
    return object;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(k_frame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

  int count(const std::string& line) const { return static_cast<int>(std::ranges::count(journal, line)); }

  Journal journal;  // outlives the recorders
  Physics physics;  // outlives the world's bodies
  World world{Services{.physics = &physics}};
};

}  // namespace sky::test
