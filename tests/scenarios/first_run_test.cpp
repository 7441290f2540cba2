// A first launch through the real binary, headless, on an empty data folder: the loading screen gives way
// to the start panel, the start button loads level 1, the first key opens the gate, an obstacle ends
// the run, the restart reloads the level and the autopilot's steering reaches the finish.
#include <gtest/gtest.h>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

TEST(FirstRun, BootStartSteerLoseRestartAndWinLevelOne) {
  GameSandbox sandbox;
  const GameRun run =
      sandbox.run_scenario(std::string("wait 4.2\ndump\nobject UI\n") + k_start_level + "dump\n" +
                               "key down D\nwait 2\ndump\n"
                               // Held right, the right ball runs into the block at z 20.
                               "wait 9\ndump\n"
                               "key up D\npress Restart_Button\nwait 1.2\ndump\n"
                               "bot steer on\nwait 24\ndump\n",
                           fixed_run("lan"));
  ASSERT_TRUE(ran_cleanly(run, 7));
  const auto& booted = run.json_lines[0];
  const auto& ui = run.json_lines[1];
  const auto& level = run.json_lines[2];
  const auto& steered = run.json_lines[3];
  const auto& lost = run.json_lines[4];
  const auto& reloaded = run.json_lines[5];
  const auto& won = run.json_lines[6];

  EXPECT_TRUE(ui["found"].get<bool>());
  EXPECT_TRUE(ui["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(shown(booted, "LoadingScreen"));
  EXPECT_TRUE(shown(booted, "Start_Panle"));
  EXPECT_EQ(booted["prefs"]["last_played_level"], 1);
  EXPECT_EQ(booted["scene"], 0);

  EXPECT_EQ(level["scene"], 1);
  EXPECT_TRUE(shown(level, "HandTouchCanvas"));
  EXPECT_FALSE(shown(level, "Start_Panle"));
  EXPECT_FALSE(level["flags"]["isHandTouched"].get<bool>());
  const double start_z = rig_z(level);
  const double left_x = level["player"]["left"][0].get<double>();

  EXPECT_TRUE(steered["flags"]["isHandTouched"].get<bool>());
  EXPECT_FALSE(shown(steered, "HandTouchCanvas"));
  EXPECT_GT(rig_z(steered), start_z + 10.0) << "two seconds at the level's speed of 6";
  EXPECT_GT(steered["player"]["left"][0].get<double>(), left_x) << "D steers the left ball right";

  EXPECT_TRUE(lost["flags"]["isGameOver"].get<bool>());
  EXPECT_TRUE(shown(lost, "Game_Over_Panle"));
  EXPECT_FALSE(lost["player"]["rightActive"].get<bool>()) << "the ball that hit the block bursts";
  EXPECT_NEAR(rig_z(lost), 19.3, 0.6);

  EXPECT_EQ(reloaded["scene"], 1);
  EXPECT_NEAR(rig_z(reloaded), start_z, 1e-3);
  EXPECT_FALSE(reloaded["flags"]["isGameOver"].get<bool>());
  EXPECT_FALSE(shown(reloaded, "Game_Over_Panle"));
  EXPECT_TRUE(shown(reloaded, "HandTouchCanvas"));
  EXPECT_TRUE(reloaded["player"]["rightActive"].get<bool>());

  EXPECT_TRUE(won["flags"]["isGameComplete"].get<bool>());
  EXPECT_FALSE(won["flags"]["isGameOver"].get<bool>());
  EXPECT_TRUE(shown(won, "Game_Complete_Panle"));
  EXPECT_EQ(won["prefs"]["last_played_level"], 2);
}

// `object` names a ball's radius; steered inward the two balls stop on their limits a gap apart.
TEST(FirstRun, TheBallsReportTheirRadiusAndSteeredInwardNeverTouch) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario(std::string("wait 4.2\n") + k_start_level +
                                               "key down D\nkey down Left\nwait 1\n"
                                               "object PLayer_Left\nobject PLayer_Right\nobject UI\n",
                                           fixed_run("lan"));
  ASSERT_TRUE(ran_cleanly(run, 3));
  const auto& left = run.json_lines[0];
  const auto& right = run.json_lines[1];
  EXPECT_NEAR(left["radius"].get<double>(), 0.45, 1e-6);
  EXPECT_NEAR(right["radius"].get<double>(), 0.45, 1e-6);
  EXPECT_FALSE(run.json_lines[2].contains("radius")) << "only a sphere collider has a radius";
  const double gap = right["position"][0].get<double>() - left["position"][0].get<double>();
  EXPECT_GT(gap, left["radius"].get<double>() + right["radius"].get<double>()) << "the balls overlap";
}

}  // namespace
}  // namespace sky::test
