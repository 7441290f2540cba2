// The level start (run state reset, level badge), the follow camera's height rule by level, and the
// progress bar.
#include "game/runner/level_progress.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "platform/render/material.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

class LevelStartTest : public RunnerTest {
 protected:
  // Builds the least the follower needs: a rig, the left ball and the camera holder. The level is
  // stored first because the follower's height rule depends on it. The holder starts 6 behind the
  // ball and 5.31 above it (0.9 + 5.31 = 6.21), which is the offset the tests expect it to keep.
  PlayerFollower& camera_rig(int level) {
    prefs.set_int(k_last_played_level, level);
    rig = &world.create({.name = "Player"});
    ball = &world.create({.name = "PLayer_Left", .parent = rig, .position = {-1.2f, 0.9f, 0.0f}});
    holder = &world.create({.name = "CamHolder", .position = {0.5f, 6.21f, -6.0f}});
    return holder->add<PlayerFollower>(PlayerFollowerDesc{.Player = rig, .Player_Left = ball});
  }

  GameObject* rig = nullptr;
  GameObject* ball = nullptr;
  GameObject* holder = nullptr;
};

struct CameraCase {
  int level;
  bool follows_height;
};

class CameraHeight : public LevelStartTest, public ::testing::WithParamInterface<CameraCase> {};

// Only the ball is moved, not the rig, so the test also shows which of the two the camera follows.
// With the ball at z = 20 the holder must be at 20 - 6 = 14. Its height becomes 3 + 5.31 = 8.31 on
// a level that follows height and otherwise stays at 6.21.
TEST_P(CameraHeight, StaysSixBehindAndTracksTheBallsHeightOnlyWhereTheLevelSaysSo) {
  camera_rig(GetParam().level);
  frames(1);
  ball->set_position({-1.4f, 3.0f, 20.0f});
  frames(1);
  const glm::vec3 p = holder->position();
  EXPECT_FLOAT_EQ(p.x, 0.5f) << "never sideways";
  EXPECT_FLOAT_EQ(p.z, 14.0f);
  EXPECT_NEAR(p.y, GetParam().follows_height ? 3.0f + 5.31f : 6.21f, 1e-5f);
}

// The levels sit on both sides of each change of the rule: 20 and 21, 30 and 31, 33 and 34.
INSTANTIATE_TEST_SUITE_P(Runner, CameraHeight,
                         ::testing::Values(CameraCase{20, false}, CameraCase{21, true}, CameraCase{25, true},
                                           CameraCase{30, true}, CameraCase{31, false}, CameraCase{32, false},
                                           CameraCase{33, false}, CameraCase{34, true}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level); });

TEST_F(LevelStartTest, TheCameraStandsStillOnceTheRunIsOverAndFollowsAgainAfterARevive) {
  camera_rig(25);
  frames(1);
  PlayerFollower::isGameOver = true;
  ball->set_position({-1.2f, 0.9f, 30.0f});
  frames(1);
  // The ball has jumped to z = 30, yet the holder keeps its starting z. Once the flag is cleared,
  // a single frame brings it to 30 - 6 = 24, with no gradual catching up.
  EXPECT_FLOAT_EQ(holder->position().z, -6.0f);
  PlayerFollower::isGameOver = false;
  frames(1);
  EXPECT_FLOAT_EQ(holder->position().z, 24.0f);
}

struct BadgeCase {
  int level;
  glm::vec4 color;
  const char* text;
};

class Badge : public LevelStartTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(Badge, TheLevelStartResetsTheRunAndDressesTheBadgeByBand) {
  prefs.set_int(k_last_played_level, GetParam().level);
  bring_up_ui();
  frames(1);
  // The run state is spoiled only after the UI has had its first frame. What puts it right must
  // then be the level start set off by `camera_rig`, not the UI coming up.
  prefs.set_int(k_watched_ad, 0);
  PlayerFollower::isGameOver = PlayerFollower::isGameComplete = true;
  StartCanvasButtonScript::isLongDropped = StartCanvasButtonScript::isLongpath = true;
  camera_rig(GetParam().level);
  frames(1);
  EXPECT_EQ(pref(k_watched_ad), 1);
  EXPECT_FALSE(PlayerFollower::isGameOver || PlayerFollower::isGameComplete);
  EXPECT_FALSE(StartCanvasButtonScript::isLongDropped || StartCanvasButtonScript::isLongpath);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, GetParam().text);
  const glm::vec4 color = world.find("LevelTextImage")->get<Image>()->color;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(color[i], GetParam().color[i], 1e-6f) << i;
}

// Levels 20 and 21 stand on either side of a colour change. Level 61 belongs to no band, so the
// badge keeps the colour the scene gave it while its text still changes. Single digits are padded,
// as in "LEVEL-01".
INSTANTIATE_TEST_SUITE_P(Runner, Badge,
                         ::testing::Values(BadgeCase{1, rgba8(182, 117, 245, 150), "LEVEL-01"},
                                           BadgeCase{20, rgba8(182, 117, 245, 150), "LEVEL-20"},
                                           BadgeCase{21, rgba8(118, 184, 245, 150), "LEVEL-21"},
                                           BadgeCase{45, rgba8(78, 105, 140, 150), "LEVEL-45"},
                                           BadgeCase{61, k_scene_badge, "LEVEL-61"}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level); });

// `bring_up_ui()` is left out on purpose: the reset of the run must not depend on finding the
// badge or the panels.
TEST_F(LevelStartTest, WithoutTheUiRootTheRunStateIsResetAllTheSame) {
  PlayerFollower::isGameOver = true;
  camera_rig(3);
  frames(1);
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_EQ(pref(k_watched_ad), 1);
}

TEST_F(LevelStartTest, TheBarFindsTheLevelFirstThenFillsFromStartToFinishWhileTheRunGoes) {
  bring_up_ui();
  frames(1);
  Slider& bar = *world.find("LevelProgress")->get<Slider>();
  Level_ProgressScript& progress = *world.find("UI")->get<Level_ProgressScript>();
  world.create({.name = "Start_Point"});
  // The bar works in world units, not in fractions: a start at z = 0 and a finish at z = 200 give
  // a range of 0 to 200, and a player at z = 50 gives the value 50.
  world.create({.name = "Finish_Point", .position = {0.0f, 0.5f, 200.0f}});
  GameObject& player = world.create({.name = "Player", .position = {0.0f, 0.9f, 50.0f}});
  // There is no controller in this world to open the start gate, so the flag is set by hand.
  PlayerController::isHandTouched = true;
  frames(1);
  EXPECT_EQ(bar.value(), 0.0f) << "the first frame only finds the level";
  frames(1);
  EXPECT_FLOAT_EQ(bar.min_value(), 0.0f);
  EXPECT_FLOAT_EQ(bar.max_value(), 200.0f);
  EXPECT_FLOAT_EQ(bar.value(), 50.0f);
  EXPECT_FLOAT_EQ(progress.value, 50.0f);

  PlayerFollower::isGameOver = true;
  player.set_position({0.0f, 0.9f, 80.0f});
  frames(1);
  EXPECT_FLOAT_EQ(bar.value(), 50.0f) << "it keeps its value when the run ends";

  // The next level: the old rig is gone, the new one is found first.
  world.destroy(player);
  // One frame passes with no "Player" in the world, so the bar has to cope with the rig being gone
  // before the next one appears.
  frames(1);
  PlayerFollower::isGameOver = false;
  world.create({.name = "Player", .position = {0.0f, 0.9f, 10.0f}});
  frames(1);
  // The frame that finds the new rig leaves the old value in place; the new position, 10, shows
  // one frame later.
  EXPECT_FLOAT_EQ(bar.value(), 50.0f);
  frames(1);
  EXPECT_FLOAT_EQ(bar.value(), 10.0f);
}

}  // namespace
}  // namespace sky::test
