// A scenario ends on SIGTERM or SIGINT in the middle of a long wait, as the game's own loop does: the run
// stops within moments, names the line it stopped at, and the store keeps what was written before.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/faults/killed_run.h"

namespace sky::testing {
namespace {

TEST(StopSignal, EndsAScenarioInTheMiddleOfAWaitAndKeepsTheStore) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    GameSandbox sandbox;
    // An hour of game time: far longer than the test would wait if the signal went unheard.
    const KilledRun run = run_and_kill(sandbox, "pref last_played_level 7\ndump\nwait 3600\ndump\n", {},
                                       {.after_lines = 1, .pause_us = 20000, .signal = signal});
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.stderr_text.find("line 3: the run was asked to quit"), std::string::npos)
        << run.stderr_text;
    EXPECT_EQ(run.json_lines.size(), 1u) << "the commands after the wait do not run";

    const GameRun next = sandbox.run_scenario("dump\n");
    ASSERT_EQ(next.json_lines.size(), 1u) << next.stderr_text;
    EXPECT_EQ(next.json_lines[0]["prefs"]["last_played_level"], 7);
  }
}

}  // namespace
}  // namespace sky::testing
