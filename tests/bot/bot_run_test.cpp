// The autopilot through the real binary, headless: `--bot` wins a level of each band from a fresh store
// and goes on through the outcome panels, and a scenario's `bot steer on` steers without pressing any
// button. (All sixty levels on three seeds: scripts/check-levels.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// Starts the binary again on the same sandbox with a scenario of one `dump`, so the number comes
// from what the earlier run left in the store, not from that run's own report. A run that prints
// anything but one JSON line gives -1, which no caller expects, so it shows up as a failed
// comparison.
int stored_level(const GameSandbox& sandbox) {
  const GameRun run = sandbox.run_scenario("dump\n");
  if (run.json_lines.size() != 1) return -1;
  return run.json_lines[0]["prefs"]["last_played_level"].get<int>();
}

// A win must store the level after the one played: 47 leaves 48, and 60 leaves 61, one past the
// last level.
TEST(BotRun, WinsALevelOfEachBand) {
  // The last level too: its win shows the all-levels panel rather than the next level.
  for (int level : {1, 21, 47, 60}) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A sandbox inside the loop gives each level its own store, so a number saved by the level
    // before cannot satisfy the check at the end.
    GameSandbox sandbox;
    const GameRun run =
        sandbox.run({"--headless", "--bot", "--bot-levels", "1", "--level", std::to_string(level),
                     "--data-dir", sandbox.data_dir().string(), "--fixed-dt", "0.0166667"});
    EXPECT_EQ(run.exit_status, 0) << run.stderr_text.substr(0, 2000);
    // This has to be an ASSERT, because the lines below index the first JSON line.
    ASSERT_EQ(run.json_lines.size(), 1u) << run.stdout_text;
    const auto& line = run.json_lines[0];
    EXPECT_EQ(line["level"], level);
    EXPECT_EQ(line["result"], "complete");
    EXPECT_GT(line["time"].get<double>(), 15.0) << "a level runs for at least fifteen seconds";
    EXPECT_GT(line["gems"].get<int>(), 0);
    EXPECT_EQ(stored_level(sandbox), level + 1);
  }
}

TEST(BotRun, GoesOnThroughTheOutcomePanelsToTheNextLevel) {
  GameSandbox sandbox;
  // Starting at 4 with two levels to play, the run must report 4, then 5, and leave 6 in the
  // store.
  const GameRun run = sandbox.run({"--headless", "--bot", "--bot-levels", "2", "--level", "4", "--data-dir",
                                   sandbox.data_dir().string(), "--fixed-dt", "0.0166667"});
  EXPECT_EQ(run.exit_status, 0) << run.stderr_text.substr(0, 2000);
  ASSERT_EQ(run.json_lines.size(), 2u) << run.stdout_text;
  EXPECT_EQ(run.json_lines[0]["level"], 4);
  EXPECT_EQ(run.json_lines[1]["level"], 5);
  EXPECT_EQ(run.json_lines[1]["result"], "complete");
  EXPECT_EQ(stored_level(sandbox), 6);
}

// Level 61 is the number a win of level 60 stores. Such a start counts as success, with exit
// status 0, no result line and the reason on stderr.
TEST(BotRun, EveryLevelDoneLeavesNothingToPlay) {
  GameSandbox sandbox;
  const GameRun run =
      sandbox.run({"--headless", "--bot", "--level", "61", "--data-dir", sandbox.data_dir().string()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.json_lines.empty());
  EXPECT_NE(run.stderr_text.find("every level is already complete"), std::string::npos);
}

TEST(BotRun, FlagsThatCannotGoTogetherAreRefused) {
  GameSandbox sandbox;
  const std::string scenario = (sandbox.root() / "empty.scenario").string();
  // The temporary stream closes at the end of the statement, so the scenario is complete on disk
  // before a run is given its path.
  std::ofstream(scenario) << "dump\n";
  // A level count without `--bot`, a count of zero, and the bot together with a scenario each end
  // with status 2. Every list needs at least three entries, since the failure message prints the
  // second and third.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--bot-levels", "2"},
                                               {"--headless", "--bot", "--bot-levels", "0"},
                                               {"--headless", "--bot", "--scenario", scenario}}) {
    const GameRun run = sandbox.run(args);
    EXPECT_EQ(run.exit_status, 2) << args[1] << " " << args[2];
    EXPECT_TRUE(run.json_lines.empty());
  }
}

TEST(BotRun, ScenarioSteeringWinsTheLevelAndPressesNothing) {
  GameSandbox sandbox;
  // The second dump comes three seconds after steering is switched off, and the loop below asks
  // the same of both, so the won state must also hold without the bot.
  const GameRun run = sandbox.run_scenario(
      "wait 5\npress Start_Button\nwait 1.5\nbot steer on\nwait 28\ndump\nbot steer off\nwait 3\ndump\n",
      {"--level", "1", "--fixed-dt", "0.0166667"});
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text.substr(0, 2000);
  ASSERT_EQ(run.json_lines.size(), 2u);
  for (const auto& state : run.json_lines) {
    EXPECT_TRUE(state["flags"]["isGameComplete"].get<bool>());
    EXPECT_FALSE(state["flags"]["isGameOver"].get<bool>());
    // The store already names level 2 while the scene is still 1: the win is saved at once, but
    // moving on takes a button.
    EXPECT_EQ(state["scene"], 1) << "no next-level button was pressed";
    EXPECT_TRUE(state["panels"]["Game_Complete_Panle"].get<bool>());
    EXPECT_EQ(state["prefs"]["last_played_level"], 2);
  }
}

}  // namespace
}  // namespace sky::test
