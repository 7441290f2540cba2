// Decorative motion and the tester's level setter.
#include <glm/gtc/quaternion.hpp>

#include "game/runner/decorative_motion.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/runner/testing_level_setter.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

using MotionTest = RunnerTest;

// Gives the size of the turn from the unrotated state, without its direction. Tests that care
// about the axis or the direction check those separately.
float turned_degrees(const GameObject& object) {
  return glm::degrees(glm::angle(object.local_rotation()));
}

// The rate is one more than the speed handed in. Over 5 frames of 0.1 s that is 60 x 0.5 = 30
// degrees; a plain 59 would give 29.5 and fail. The axis is compared without its sign, so either
// direction passes.
TEST_F(MotionTest, TestRotationWithSpeed59TurnsAtExactly60) {
  GameObject& bar = world.create({.name = "Bar"});
  auto& spin = bar.add<TestRotation>(59.0f);
  EXPECT_FLOAT_EQ(spin.rate(), 60.0f);
  frames(5, 0.1);  // half a second
  EXPECT_NEAR(turned_degrees(bar), 30.0f, 1e-3f);
  const glm::vec3 axis = glm::axis(bar.local_rotation());
  EXPECT_NEAR(std::abs(axis.z), 1.0f, 1e-5f) << "about its own z";
}

// The start gate is closed at first, so the mesh must not turn, though its material already
// matches the ball's. With the gate open, 90 degrees a second for half a second gives 45, and
// finishing the level freezes it there.
TEST_F(MotionTest, TheBallMeshesRollOnlyWhileARunIsInProgressButTheMaterialCopyAlwaysRuns) {
  GameObject& ball = world.create({.name = "Ball"});
  auto& skin = ball.add<MeshRenderer>(MeshRendererSettings{.material = {.base_color = {1.0f, 0.0f, 0.0f}}});
  GameObject& mesh = world.create({.name = "Ball_Mesh", .parent = &ball});
  auto& shown = mesh.add<MeshRenderer>();
  mesh.add<RotationPlayer>(RotationPlayerDesc{.PlayerMesh = &skin, .speed = 90.0f, .myMesh = &shown});
  frames(5, 0.1);  // half a second
  EXPECT_FLOAT_EQ(turned_degrees(mesh), 0.0f);
  EXPECT_EQ(shown.material(), skin.material());

  PlayerController::isHandTouched = true;
  frames(5, 0.1);  // half a second
  EXPECT_NEAR(turned_degrees(mesh), 45.0f, 1e-3f);
  PlayerFollower::isGameComplete = true;
  frames(5, 0.1);  // half a second
  EXPECT_NEAR(turned_degrees(mesh), 45.0f, 1e-3f);
}

TEST_F(MotionTest, CamRotationTurnsBackwardsAboutItsUpAxisWhileTheLevelIsComplete) {
  GameObject& object = world.create({.name = "Turner"});
  object.add<CamRotation>(10.0f);
  frames(5, 0.1);  // half a second
  EXPECT_FLOAT_EQ(turned_degrees(object), 0.0f);
  PlayerFollower::isGameComplete = true;
  frames(10, 0.1);
  const glm::quat expected = glm::angleAxis(glm::radians(-10.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // A dot product of 1 means the same rotation, direction included. Ten degrees the wrong way
  // would give cos(10 degrees), about 0.985, and fail.
  EXPECT_NEAR(glm::dot(object.local_rotation(), expected), 1.0f, 1e-5f);
}

TEST_F(MotionTest, AShuttleTurnsBackNearAnEndAndEndsOnTheFirstWhenTheEndsDifferOnlyInZ) {
  GameObject& from = world.create({.name = "pos_01", .position = {-1.0f, 1.0f, 10.0f}});
  GameObject& to = world.create({.name = "pos_02", .position = {1.0f, 1.0f, 10.0f}});
  GameObject& block = world.create({.name = "Block", .position = {0.0f, 1.0f, 10.0f}});
  auto& glide = block.add<Circle_01_anim_Script>(
      Circle_01_anim_ScriptDesc{.obj_01 = &block, .pos_01 = &from, .pos_02 = &to, .speed_01 = 1.0f});
  // Both extremes start at the block's own starting x. Ten seconds of frames let it reach both
  // ends, and it must turn about 0.1 short of each: at -0.9 and 0.9 for ends at -1 and 1.
  float min_x = 0.0f, max_x = 0.0f;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    min_x = std::min(min_x, block.position().x);
    max_x = std::max(max_x, block.position().x);
  }
  EXPECT_NEAR(min_x, -0.9f, 0.03f);
  EXPECT_NEAR(max_x, 0.9f, 0.03f);

  // Ends that differ only in z are equally near in x and y: it heads for the first and stays there.
  to.set_position({-1.0f, 1.0f, 20.0f});
  // The block now settles on the end itself, near x = -1, instead of turning 0.1 before it.
  run_for(3.0);
  EXPECT_EQ(glide.side(), 1);
  EXPECT_NEAR(block.position().x, -1.0f, 0.02f);
}

// `isDirect` selects the mode: true stores the level only while the first-run mark is 0, false
// stores it whatever the mark says. The mark ends at 1 in every case.
struct SetterCase {
  const char* name;
  bool isDirect;
  int is_first_before;
  int level_after;
  int is_first_after;
};

class LevelSetter : public RunnerTest, public ::testing::WithParamInterface<SetterCase> {};

// The preferences are read with no frame in between, so the setter must do its work while it is
// added. The stored level starts at 3, which differs from the setter's 25 and shows whether it
// wrote.
TEST_P(LevelSetter, StoresTheLevelOnceOrEveryTime) {
  prefs.set_int(k_last_played_level, 3);
  prefs.set_int(k_is_first, GetParam().is_first_before);
  world.create({.name = "Tester"})
      .add<TestingLevelSetter>(TestingLevelSetterDesc{.last_level = 25, .isDirect = GetParam().isDirect});
  EXPECT_EQ(pref(k_last_played_level), GetParam().level_after);
  EXPECT_EQ(pref(k_is_first), GetParam().is_first_after);
}

INSTANTIATE_TEST_SUITE_P(Runner, LevelSetter,
                         ::testing::Values(SetterCase{"once_fresh", true, 0, 25, 1},
                                           SetterCase{"once_already_done", true, 1, 3, 1},
                                           SetterCase{"every_time", false, 1, 25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test
