// The command line and the scenario runner as seen from outside the process.
#include <gtest/gtest.h>

#include "tests/scenarios/game_process.h"

namespace sky::testing {
namespace {

TEST(CommandLine, BadFlagsPrintTheUsageAndExit2) {
  GameSandbox sandbox;
  const std::vector<std::vector<std::string>> bad = {
      {"--headless", "--no-such-flag"}, {"--window", "12by7"},   {"--window", "10x10"},
      {"--level", "99"},                {"--network", "wifi"},   {"--ads", "sometimes"},
      {"--fixed-dt", "-1"},             {"--scenario", "/no/such/file"}};
  for (const auto& args : bad) {
    const GameRun run = sandbox.run(args);
    EXPECT_EQ(run.exit_status, 2) << args.back();
    EXPECT_NE(run.stderr_text.find("--scenario"), std::string::npos) << "no usage for " << args.back();
  }
  EXPECT_EQ(sandbox.run({"--help"}).exit_status, 0);
}

TEST(Scenario, ABadLineStopsTheRunBeforeAnythingRuns) {
  GameSandbox sandbox;
  GameRun run = sandbox.run_scenario("pref jems_value 5\nfly away\n");
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("line 2: unknown command 'fly'"), std::string::npos) << run.stderr_text;
  // Nothing ran: the first line's write never happened.
  run = sandbox.run_scenario("dump\n");
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_TRUE(run.json_lines[0]["prefs"]["jems_value"].is_null());
}

TEST(Scenario, CommandsThatCannotActNameTheirLine) {
  GameSandbox sandbox;
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 0.1\npref no_such_key 3\n", "line 2: unknown preference key 'no_such_key'"},
      {"press NoSuchOperation\n", "line 1: no active, interactable button is bound to 'NoSuchOperation'"},
      {"joystick hat left\n", "line 1: no joystick is attached"},
  };
  for (const auto& c : cases) {
    const GameRun run = sandbox.run_scenario(c.text);
    EXPECT_EQ(run.exit_status, 2) << c.text;
    EXPECT_NE(run.stderr_text.find(c.error), std::string::npos) << run.stderr_text;
  }
}

TEST(Scenario, AStoredLevelSurvivesTheProcess) {
  GameSandbox sandbox;
  GameRun run = sandbox.run_scenario("pref last_played_level 7\ndump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 1u);
  const auto& state = run.json_lines[0];
  for (const char* field : {"frame", "time", "scene", "flags", "counters", "prefs", "panels", "player", "ads", "log"})
    EXPECT_TRUE(state.contains(field)) << field;
  EXPECT_EQ(state["prefs"].size(), 16u);
  EXPECT_EQ(state["prefs"]["last_played_level"], 7);

  run = sandbox.run_scenario("frames 2\ndump\n");
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_EQ(run.json_lines[0]["prefs"]["last_played_level"], 7);
  EXPECT_EQ(run.json_lines[0]["frame"], 2);
}

TEST(Scenario, WaitRunsFramesOfPlatformTime) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario("wait 1\ndump\nframes 3\ndump\n", {"--fixed-dt", "0.02"});
  ASSERT_EQ(run.json_lines.size(), 2u);
  EXPECT_EQ(run.json_lines[0]["frame"], 50);
  EXPECT_EQ(run.json_lines[1]["frame"], 53);
}

}  // namespace
}  // namespace sky::testing
