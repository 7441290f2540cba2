// The shop and the end of the game through the real binary, headless, as a tester drives them.
#include <gtest/gtest.h>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// The ball takes the balance from 500 to 410, a price of 90, and the theme takes it from 410 to
// 170, a price of 240. The dumps come in pairs, one soon after each press and one when the
// count-down is over.
TEST(EconomyScenario, ShopBuysASkinAndAThemeInCountDowns) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario(with_jems(500) + k_boot + k_open_shop +
                                               "press BallsShopScript.Ball_02\n"
                                               "dump\n"
                                               "wait 1.5\n"
                                               "dump\n"
                                               "press ShopButtonScript.ColorsButton\n"
                                               "frames 2\n"
                                               "press ColorShopScript.Theme_02\n"
                                               "frames 10\n"
                                               "dump\n"
                                               "wait 1\n"
                                               "dump\n",
                                           {"--ads", "nofill"});
  ASSERT_TRUE(ran_cleanly(run, 4));
  const auto prefs = [&](size_t i) { return run.json_lines[i]["prefs"]; };
  EXPECT_EQ(prefs(0)["ball_02_purchased"], 1) << "owned before the first gem is taken";
  EXPECT_EQ(prefs(0)["jems_value"], 500);
  EXPECT_EQ(prefs(1)["jems_value"], 410);
  EXPECT_EQ(prefs(1)["game_texture"], 2);
  EXPECT_EQ(prefs(2)["theme_02_purchased"], 1);
  // Ten frames after the press the balance must lie strictly between 410 and 170, which shows that
  // the price is taken in steps.
  EXPECT_LT(prefs(2)["jems_value"].get<int>(), 410);
  EXPECT_GT(prefs(2)["jems_value"].get<int>(), 170) << "still counting down";
  // Owning the theme and using it are separate: the purchase is stored at once, but the theme is
  // not yet chosen while gems are still being taken. The last dump has it as 2.
  EXPECT_TRUE(prefs(2)["game_theme"].is_null());
  EXPECT_EQ(prefs(3)["jems_value"], 170);
  EXPECT_EQ(prefs(3)["game_theme"], 2);
}

// Starting at level 61, past the last one, brings up the all-levels panel without playing. The odd
// balance of 345 makes it plain if the reset touches the gems.
TEST(EconomyScenario, AfterTheLastLevelTheResetReturnsToLevelOneKeepingTheBalance) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario(with_jems(345) + k_boot + "dump\n" + k_reset_game + "dump\n",
                                           {"--ads", "nofill", "--level", "61"});
  ASSERT_TRUE(ran_cleanly(run, 2));
  const auto& end = run.json_lines[0];
  EXPECT_TRUE(end["panels"]["AllCompletePanle"].get<bool>());
  const auto& reset = run.json_lines[1];
  // The dump after the reset finds scene 0 with the loading screen up, while the store already
  // says level 1.
  EXPECT_EQ(reset["scene"], 0);
  EXPECT_EQ(reset["prefs"]["last_played_level"], 1);
  EXPECT_EQ(reset["prefs"]["jems_value"], 345);
  EXPECT_FALSE(reset["panels"]["AllCompletePanle"].get<bool>());
  EXPECT_TRUE(reset["panels"]["LoadingScreen"].get<bool>());
}

}  // namespace
}  // namespace sky::test
