// Transforms written by code reach the bodies, bodies move their objects back (children of a moving rig
// included), and the gravity switch holds.
#include <memory>

#include "tests/physics/physics_fixture.h"

namespace sky::test {
namespace {

struct SidewaysCase {
  const char* name;
  double rest_seconds;  // resting before the steering starts; past two seconds Bullet would let it sleep
};

class SteeredSideways : public PhysicsTest, public ::testing::WithParamInterface<SidewaysCase> {};

TEST_P(SteeredSideways, KeepsRestingOnItsBoxAndFallsOncePastTheEdge) {
  box("Lane", {0.0f, 0.2f, 0.0f}, {2.0f, 0.5f, 10.0f});  // x from -1 to 1
  GameObject& b = ball("Ball", {0.0f, k_resting_y, 0.0f});
  seconds(0.5 + GetParam().rest_seconds);

  // Teleported 0.05 sideways each frame, as steering does, until well past the edge.
  float x = 0.0f;
  while (x < 2.0f) {
    x += 0.05f;
    const glm::vec3 p = b.position();
    b.set_position({x, p.y, p.z});
    frames(1);
    if (x < 0.9f) {
      ASSERT_NEAR(b.position().y, k_resting_y, 0.02f) << "at x " << x;
      ASSERT_NEAR(b.position().x, x, 0.01f);
    }
  }
  seconds(1.0);
  EXPECT_LT(b.position().y, -1.0f) << "fell once past the edge";
  EXPECT_EQ(count("Ball collision Lane"), 1) << "one touch from landing to leaving";
}

INSTANTIATE_TEST_SUITE_P(Physics, SteeredSideways,
                         ::testing::Values(SidewaysCase{"at_once", 0.0}, SidewaysCase{"after_resting", 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BallUnderAMovingRigRidesAlongRestingOnTheTrack) {
  track("Ground", -5.0f, 100.0f);
  GameObject& rig = world.create({.name = "Player", .position = {0.0f, 0.0f, 0.0f}});
  GameObject& left = ball("PLayer_Left", {-1.0f, k_resting_y, 0.0f}, &rig);
  GameObject& right = ball("PLayer_Right", {1.0f, k_resting_y, 0.0f}, &rig);
  seconds(3.0);  // both settled and past the time Bullet would put them to sleep

  const float speed = 10.0f;
  for (int i = 0; i < 360; ++i) {  // six seconds, 60 units
    rig.translate({0.0f, 0.0f, speed * static_cast<float>(k_frame)});
    frames(1);
  }
  ASSERT_NEAR(rig.position().z, 60.0f, 1e-3f);
  for (GameObject* b : {&left, &right}) {
    EXPECT_NEAR(b->position().z, 60.0f, 0.05f) << b->name() << " rides with the rig";
    EXPECT_NEAR(b->local_position().z, 0.0f, 0.05f) << b->name() << " as a local value under it";
    EXPECT_NEAR(b->position().y, k_resting_y, 0.02f);
    EXPECT_EQ(count(b->name() + " collision Ground"), 1);
  }
}

struct GravityCase {
  const char* name;
  bool from_creation;  // switched off in its settings rather than by code once in the world
  bool rejoins;        // deactivated and activated again after being switched off
};

class GravitySwitchedOff : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravitySwitchedOff, StaysOffWhenTheWorldGravityIsSetAgain) {
  const GravityCase& c = GetParam();
  GameObject& b = ball("Ball", {0.0f, 5.0f, 0.0f}, nullptr, {.use_gravity = !c.from_creation});
  auto& rigid = *b.get<RigidBody>();
  frames(3);
  if (!c.from_creation) {
    rigid.set_velocity({0.0f, 0.0f, 0.0f});
    rigid.set_use_gravity(false);
  }
  const float held_y = b.position().y;
  physics.set_gravity({0.0f, -30.0f, 0.0f});
  if (c.rejoins) {
    b.set_active(false);
    frames(1);
    b.set_active(true);
  }
  seconds(1.0);
  EXPECT_FALSE(rigid.use_gravity());
  EXPECT_NEAR(b.position().y, held_y, 1e-4f);
  EXPECT_NEAR(rigid.velocity().y, 0.0f, 1e-4f);

  // Switched on again, it takes the world's current gravity.
  rigid.set_use_gravity(true);
  frames(6);
  EXPECT_NEAR(rigid.velocity().y, -30.0f * 0.1f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, GravitySwitchedOff,
                         ::testing::Values(GravityCase{"by_code", false, false},
                                           GravityCase{"by_settings", true, false},
                                           GravityCase{"by_code_then_rejoined", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, VelocityWrittenByCodeMovesTheBallAndReadsBack) {
  GameObject& b = ball("Ball", {0.0f, 5.0f, 0.0f}, nullptr, {.use_gravity = false});
  auto& rigid = *b.get<RigidBody>();
  rigid.set_velocity({0.0f, 0.0f, 6.0f});  // before it has joined the Bullet world
  seconds(1.0);
  EXPECT_NEAR(b.position().z, 6.0f, 0.05f);
  EXPECT_NEAR(rigid.velocity().z, 6.0f, 1e-3f);
  rigid.set_velocity({0.0f, 0.0f, 0.0f});
  seconds(1.0);
  EXPECT_NEAR(b.position().z, 6.0f, 0.05f);
}

TEST_F(PhysicsTest, TemplateCopiesGetBodiesOfTheirOwn) {
  track("Ground", -5.0f, 5.0f);
  GameObject& original = ball("Ball", {-1.0f, 2.0f, 0.0f});
  GameObject& copy = world.instantiate(original, {1.0f, 3.0f, 0.0f});
  EXPECT_EQ(copy.get<SphereCollider>()->radius(), k_ball_radius);
  seconds(2.0);
  EXPECT_EQ(physics.body_count(), 3u);
  EXPECT_NEAR(copy.position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(copy.position().y, k_resting_y, 0.02f);
  EXPECT_EQ(count("Ball collision Ground"), 2);

  world.destroy(copy);
  frames(1);
  EXPECT_EQ(physics.body_count(), 2u);
  EXPECT_NEAR(original.position().y, k_resting_y, 0.02f);
}

TEST(PhysicsLifetime, WorldMayOutliveThePhysics) {
  set_log_echo(false);
  auto physics = std::make_unique<Physics>();
  World world{Services{.physics = physics.get()}};
  world.add_system(*physics);
  GameObject& ball = world.create({.name = "Ball"});
  ball.add<SphereCollider>(SphereColliderDesc{.radius = k_ball_radius});
  ball.add<RigidBody>();
  world.frame(k_frame);
  ASSERT_EQ(physics->body_count(), 1u);
  physics.reset();
  ball.get<RigidBody>()->set_velocity({1.0f, 0.0f, 0.0f});  // reads its own copy now
  EXPECT_EQ(ball.get<RigidBody>()->velocity().x, 1.0f);
}

}  // namespace
}  // namespace sky::test
