// When contacts and triggers fire: once per start of touching, on both objects, naming the other; never
// for colliders that were switched off, objects that were deactivated, or two balls.
#include "tests/physics/physics_fixture.h"

namespace sky::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(PhysicsTest, LandingFiresOnceOnBothAndNotAgainWhileResting) {
  track("Ground", -5.0f, 5.0f);
  GameObject& b = ball("Ball", {0.0f, 3.0f, 0.0f});

  frames(10);
  EXPECT_TRUE(journal.empty()) << "still falling";
  seconds(2.0);
  EXPECT_EQ(journal, (Lines{"Ground collision Ball", "Ball collision Ground"}));
  EXPECT_NEAR(b.position().y, k_resting_y, 0.02f);

  // Longer than Bullet's two seconds before a resting body sleeps.
  seconds(5.0);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_NEAR(b.position().y, k_resting_y, 0.02f);
}

struct TriggerCase {
  const char* name;
  bool destroys_itself;  // like a gem picked up
};

class TriggerEnter : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerEnter, RollingThroughFiresOneEnterOnBothAndAgainOnlyAfterLeaving) {
  track("Ground", -5.0f, 30.0f);
  GameObject& zone = box("Zone", {0.0f, 1.0f, 4.0f}, {5.2f, 2.0f, 1.0f}, {.is_trigger = true});
  zone.set_tag("longpath");
  if (GetParam().destroys_itself)
    zone.add<Recorder>(&journal, [this](GameObject& self, GameObject&) { world.destroy(self); });
  GameObject& b = ball("Ball", {0.0f, k_resting_y, 0.0f});
  b.get<RigidBody>()->set_velocity({0.0f, 0.0f, 4.0f});

  seconds(3.0);
  ASSERT_GT(b.position().z, 6.0f) << "a trigger does not stop the ball";
  EXPECT_EQ(count("Ball trigger Zone"), 1);
  EXPECT_EQ(count("Zone trigger Ball"), GetParam().destroys_itself ? 2 : 1);  // the zone has two recorders
  EXPECT_EQ(count("Ball collision Zone") + count("Zone collision Ball"), 0);

  // Back before the zone by code: it rolls through once more.
  b.set_position({0.0f, k_resting_y, 0.0f});
  seconds(3.0);
  EXPECT_EQ(count("Ball trigger Zone"), GetParam().destroys_itself ? 1 : 2);
  EXPECT_EQ(physics.body_count(), GetParam().destroys_itself ? 2u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerEnter,
                         ::testing::Values(TriggerCase{"zone", false}, TriggerCase{"gem", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a ball stands on: only solid colliders straight below the point count, not triggers or balls.
TEST_F(PhysicsTest, SolidBelowSeesTheTrackButNotTriggersOrBalls) {
  track("Ground", -5.0f, 5.0f);  // x -2.6 to 2.6, top at 0.45
  box("Zone", {6.0f, 0.2f, 0.0f}, {2.0f, 0.5f, 2.0f}, {.is_trigger = true});
  ball("Other", {-6.0f, 0.0f, 0.0f});
  frames(1);
  struct Case {
    glm::vec3 from;
    float depth;
    bool solid;
  };
  for (const Case c :
       {Case{{0.0f, k_resting_y, 0.0f}, 1.0f, true}, Case{{2.5f, k_resting_y, 4.9f}, 1.0f, true},
        Case{{2.7f, k_resting_y, 0.0f}, 1.0f, false}, Case{{0.0f, k_resting_y, 5.2f}, 1.0f, false},
        Case{{0.0f, 3.0f, 0.0f}, 1.0f, false}, Case{{6.0f, k_resting_y, 0.0f}, 1.0f, false},
        Case{{-6.0f, 2.0f, 0.0f}, 3.0f, false}})
    EXPECT_EQ(physics.solid_below(c.from, c.depth), c.solid)
        << c.from.x << " " << c.from.y << " " << c.from.z;
}

// --- colliders that left the world

TEST_F(PhysicsTest, SwitchedOffBoxStopsTouchingAtOnceAndFiresNothing) {
  GameObject& ground = track("Ground", -5.0f, 5.0f);
  GameObject& spare = track("Spare", -5.0f, 5.0f);
  spare.get<BoxCollider>()->set_enabled(false);
  GameObject& b = ball("Ball", {0.0f, k_resting_y, 0.0f});
  seconds(1.0);
  ASSERT_EQ(journal, (Lines{"Ground collision Ball", "Ball collision Ground"}));

  journal.clear();
  ground.get<BoxCollider>()->set_enabled(false);
  frames(10);
  EXPECT_LT(b.position().y, k_resting_y - 0.2f) << "the ball falls at once";
  seconds(2.0);
  EXPECT_LT(b.position().y, -5.0f);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(physics.body_count(), 1u);
}

struct DeactivationCase {
  const char* name;
  bool parent;  // the ball's parent is deactivated rather than the ball
};

class DeactivatedBall : public PhysicsTest, public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(DeactivatedBall, FiresNothingUntilActiveAgain) {
  track("Ground", -5.0f, 5.0f);
  GameObject& rig = world.create({.name = "Player"});
  GameObject& b = ball("Ball", {0.0f, 2.0f, 0.0f}, &rig);
  GameObject& switched = GetParam().parent ? rig : b;
  frames(5);
  switched.set_active(false);
  EXPECT_EQ(physics.body_count(), 1u);
  seconds(3.0);
  EXPECT_TRUE(journal.empty());
  EXPECT_NEAR(b.position().y, 2.0f, 0.2f) << "an inactive ball does not move";

  // A revive: active again above the track, it lands and fires a fresh contact.
  b.set_position({0.0f, 2.0f, 0.0f});
  switched.set_active(true);
  seconds(2.0);
  EXPECT_EQ(journal, (Lines{"Ground collision Ball", "Ball collision Ground"}));
  EXPECT_NEAR(b.position().y, k_resting_y, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, DeactivatedBall,
                         ::testing::Values(DeactivationCase{"itself", false},
                                           DeactivationCase{"its_rig", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BallThatDeactivatesItselfInItsCallbackFiresNothingMore) {
  // Landing on track and an obstacle in the same step: the obstacle's callback hides the ball, as a
  // burst does; the track's contact with it must not be delivered afterwards.
  track("Ground", -5.0f, 5.0f);
  GameObject& spike = box("Spike", {0.0f, 0.2f, 0.0f}, {0.5f, 0.5f, 0.5f});
  spike.set_tag("e_obj");
  spike.add<Recorder>(&journal, [](GameObject&, GameObject& other) { other.set_active(false); });
  ball("Ball", {0.0f, 2.0f, 0.0f});

  seconds(2.0);
  auto hidden = std::ranges::find(journal, "Spike collision Ball");
  ASSERT_NE(hidden, journal.end());
  EXPECT_EQ(std::ranges::count(journal, "Spike collision Ball"), 2) << "both recorders of the spike";
  EXPECT_EQ(Lines(hidden + 2, journal.end()), Lines{}) << "nothing after the ball was hidden";
}

TEST_F(PhysicsTest, ColliderSwitchedOffInACallbackFiresNothingMore) {
  // Both balls land on the finish in the same step; the left ball's contact switches the finish's box
  // off, so neither the finish nor the right ball hear of it, and both balls fall through. The balls are
  // made first, so their side of each pair is delivered first.
  auto switch_off = [](GameObject&, GameObject& other) {
    if (other.tag() == "Finish_Point") other.get<BoxCollider>()->set_enabled(false);
  };
  GameObject& left = ball("Left", {-1.0f, 2.0f, 0.0f}, nullptr, {}, switch_off);
  GameObject& right = ball("Right", {1.0f, 2.0f, 0.0f});
  box("Finish", {0.0f, 0.2f, 0.0f}, {5.2f, 0.5f, 1.0f}).set_tag("Finish_Point");

  seconds(2.0);
  auto switched = std::ranges::find(journal, "Left collision Finish");
  ASSERT_NE(switched, journal.end());
  EXPECT_EQ(Lines(switched + 1, journal.end()), Lines{});
  EXPECT_EQ(count("Right collision Finish") + count("Finish collision Right"), 0);
  EXPECT_LT(left.position().y, 0.0f);
  EXPECT_LT(right.position().y, 0.0f);
}

// --- layers and moving obstacles

struct LayerCase {
  const char* name;
  CollisionLayer second;
  bool touch;
};

class TwoBallsOverlapping : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(TwoBallsOverlapping, TouchUnlessBothOnTheBallLayer) {
  track("Ground", -5.0f, 5.0f);
  GameObject& left = ball("Left", {0.0f, k_resting_y, 0.0f});
  GameObject& right = ball("Right", {0.2f, k_resting_y, 0.0f}, nullptr, {}, {}, GetParam().second);

  seconds(1.0);
  EXPECT_EQ(count("Left collision Right"), GetParam().touch ? 1 : 0);
  EXPECT_EQ(count("Right collision Left"), GetParam().touch ? 1 : 0);
  EXPECT_EQ(count("Left collision Ground"), 1);
  EXPECT_EQ(count("Right collision Ground"), 1);
  if (!GetParam().touch) {
    EXPECT_NEAR(left.position().x, 0.0f, 1e-3f) << "not pushed apart";
    EXPECT_NEAR(right.position().x, 0.2f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, TwoBallsOverlapping,
                         ::testing::Values(LayerCase{"both_balls", CollisionLayer::ball, false},
                                           LayerCase{"ball_and_world", CollisionLayer::world, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ObstacleCase {
  const char* name;
  double idle_seconds;  // how long the obstacle stood still before it moved
};

class MovedObstacle : public PhysicsTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(MovedObstacle, TouchesTheBallItIsMovedInto) {
  track("Ground", -5.0f, 5.0f);
  GameObject& block = box("Block", {-2.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.5f});
  block.set_tag("e_obj");
  ball("Ball", {0.0f, k_resting_y, 0.0f});
  seconds(1.0 + GetParam().idle_seconds);
  ASSERT_EQ(count("Ball collision Block"), 0);

  // A shuttle: code slides it sideways every frame.
  for (int i = 0; i < 60 && count("Ball collision Block") == 0; ++i) {
    block.translate({0.05f, 0.0f, 0.0f});
    frames(1);
  }
  EXPECT_EQ(count("Ball collision Block"), 1);
  EXPECT_EQ(count("Block collision Ball"), 1);
  EXPECT_LT(block.position().x, -0.6f) << "it fired on touching, not later";
}

INSTANTIATE_TEST_SUITE_P(Physics, MovedObstacle,
                         ::testing::Values(ObstacleCase{"at_once", 0.0}, ObstacleCase{"after_resting", 5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test
