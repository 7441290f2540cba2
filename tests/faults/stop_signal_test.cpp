// A scenario ends on SIGTERM or SIGINT in the middle of a long wait, as the game's own loop does: the run
// stops within moments, names the line it stopped at, and the store keeps what was written before.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/faults/killed_run.h"

namespace sky::test {
namespace {

TEST(StopSignal, EndsAScenarioInTheMiddleOfAWaitAndKeepsTheStore) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    GameSandbox sandbox;
    // The wait cannot end by itself (decades of game time), so the run ends only when the signal is heard,
    // however late a busy machine delivers it. The signal follows the dump: the dump's line may still be
    // running, or the wait has begun. Either way the run stops at that line, and the frames it counts
    // (--stats, at exit) show that a stop at the dump's line ran no frame of the wait.
    const KilledRun run = run_and_kill(sandbox, "pref last_played_level 7\ndump\nwait 1e9\ndump\n",
                                       {"--stats"}, {.after_lines = 1, .pause_us = 20000, .signal = signal});
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exit_status, 1);
    ASSERT_EQ(run.json_lines.size(), 2u)
        << "the dump, then the figures; the commands after the wait do not run";
    if (run.stderr_text.find("line 3: the run was asked to quit") == std::string::npos) {
      EXPECT_NE(run.stderr_text.find("line 2: the run was asked to quit"), std::string::npos)
          << run.stderr_text;
      EXPECT_EQ(run.json_lines[1]["frames"], 0);
    }

    const GameRun next = sandbox.run_scenario("dump\n");
    ASSERT_EQ(next.json_lines.size(), 1u) << next.stderr_text;
    EXPECT_EQ(next.json_lines[0]["prefs"]["last_played_level"], 7);
  }
}

}  // namespace
}  // namespace sky::test
