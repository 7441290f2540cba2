// The shop drawn through the real binary in an offscreen window: what only shows with a renderer.
#include <gtest/gtest.h>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// The goal card swaps in the chosen look in a frame's late pass, after the updates that paint previews:
// the look must be painted before it is first drawn, and the game goes on.
TEST(ShopRendered, APageCompletedWhileItIsOpenShowsTheChosenLook) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_rendered(std::string(k_boot) + k_open_shop +
                                               "press ShopButtonScript.ColorsButton\n"
                                               "frames 2\n"
                                               "pref theme_01_purchased 1\n"
                                               "pref theme_02_purchased 1\n"
                                               "frames 3\n"
                                               "dump\n",
                                           fixed_run("offline", "nofill", {"--window", "270x480"}));
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text.substr(0, 2000);
  ASSERT_EQ(run.json_lines.size(), 1u);
}

}  // namespace
}  // namespace sky::test
