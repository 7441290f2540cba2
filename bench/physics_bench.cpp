// What physics costs a frame in a world the size of a long level: 300 track pieces, 150 gem triggers,
// 40 obstacles of which 10 shuttle sideways every frame, and two balls riding under a rig that moves
// forward at 10 units a second (and starts over at the end of the track).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "base/log.h"
#include "engine/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace sky {
namespace {

constexpr float k_piece_length = 2.0f;
constexpr int k_pieces = 300;

class Shuttle final : public ComponentOf<Shuttle> {
 public:
  void update() override {
    phase_ += world().delta_time();
    const glm::vec3 p = game_object().position();
    game_object().set_position({1.5f * std::sin(phase_ * 2.0f), p.y, p.z});
  }

 private:
  float phase_ = 0.0f;
};

class RunForward final : public ComponentOf<RunForward> {
 public:
  void update() override {
    GameObject& rig = game_object();
    rig.translate({0.0f, 0.0f, 10.0f * world().delta_time()});
    if (rig.position().z > k_piece_length * (k_pieces - 2)) rig.set_position({0.0f, 0.0f, 0.0f});
  }
};

void build_level(World& world) {
  for (int i = 0; i < k_pieces; ++i) {
    GameObject& piece = world.create({.name = "Track " + std::to_string(i),
                                      .tag = "ground",
                                      .position = {0.0f, 0.2f, i * k_piece_length}});
    piece.add<BoxCollider>(BoxColliderDesc{.size = {5.2f, 0.5f, k_piece_length}});
  }
  for (int i = 0; i < 150; ++i) {
    GameObject& gem = world.create({.name = "Gem", .position = {(i % 5) - 2.0f, 1.0f, 4.0f * i}});
    gem.add<SphereCollider>(SphereColliderDesc{.radius = 0.5f, .is_trigger = true});
  }
  for (int i = 0; i < 40; ++i) {
    GameObject& block =
        world.create({.name = "Block", .tag = "e_obj", .position = {2.2f, 1.0f, 15.0f * i + 7.0f}});
    block.add<BoxCollider>(BoxColliderDesc{.size = {0.4f, 1.0f, 0.4f}});
    if (i % 4 == 0) block.add<Shuttle>();
  }
  GameObject& rig = world.create({.name = "Player"});
  rig.add<RunForward>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject& ball = world.create({.name = "Ball", .parent = &rig, .position = {x, 0.9f, 0.0f}});
    ball.add<SphereCollider>(SphereColliderDesc{.radius = 0.45f, .layer = CollisionLayer::ball});
    ball.add<RigidBody>(RigidBodyDesc{.freeze_rotation = true});
  }
}

void BM_physics_frame_long_level(benchmark::State& state) {
  set_log_echo(false);
  Physics physics;
  World world{Services{.physics = &physics}};
  world.add_system(physics);
  build_level(world);
  for (int i = 0; i < 180; ++i) world.frame(1.0 / 60.0);  // settled, idle pieces asleep
  for (auto _ : state) world.frame(1.0 / 60.0);
  state.counters["bodies"] = static_cast<double>(physics.body_count());
}
BENCHMARK(BM_physics_frame_long_level);

}  // namespace
}  // namespace sky
