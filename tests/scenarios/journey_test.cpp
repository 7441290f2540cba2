// Whole journeys through the real binary, headless, as a player makes them: a first launch played to
// level 3 through every outcome step, and settings and a purchase that outlive the process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// With ads that fill, as on a phone: the start-up interstitial is closed, each won level is declined,
// its interstitial closed, its gems counted, and the next level reached through the fade.
TEST(Journey, FirstLaunchToLevelThree) {
  GameSandbox sandbox;
  // One pass prints six JSON lines: the interstitial up, the same a second later, the balance
  // after closing it, the next button, the fade, and the following level.
  const std::string decline_and_go_on =
      "press Watch2Multiply.NoThanksButton\nframes 1\ndump\nwait 1\ndump\n"
      "ad close\nwait 1.5\ndump\nobject NextButton\n"
      "press GameCompleteScript.Next_Button\nframes 10\ndump\nwait 1.2\ndump\n";
  // The output is 18 lines: 0 to 2 cover the start screen, its fade and level 1; 3 is the first
  // win and 4 to 9 its six steps; 10 is the second win and 11 to 16 its steps; 17 is the level
  // text. Adding or removing a dump or object command shifts every index after it.
  const GameRun run = sandbox.run_scenario(std::string(k_boot_past_interstitial) +
                                               "dump\npress Start_Button\nframes 10\ndump\nwait 1.2\ndump\n"
                                               "bot steer on\nwait 24\ndump\n" +
                                               decline_and_go_on + "wait 25\ndump\n" + decline_and_go_on +
                                               "object CurruntLevelText\n",
                                           fixed_run("lan", "fill"));
  ASSERT_TRUE(ran_cleanly(run, 18));
  const auto& line = run.json_lines;

  EXPECT_TRUE(shown(line[0], "Start_Panle"));
  EXPECT_TRUE(line[0]["ads"]["showing"].is_null());
  EXPECT_EQ(line[0]["prefs"]["last_played_level"], 1);
  EXPECT_TRUE(shown(line[1], "FadeinCanvas")) << "the start button covers the screen";
  EXPECT_EQ(line[1]["scene"], 0);
  EXPECT_EQ(line[2]["scene"], 1);
  EXPECT_FALSE(shown(line[2], "FadeinCanvas"));

  int balance = 0;
  for (int level = 1; level <= 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A win dump and its six steps make seven lines, so the second level starts at 3 + 7 = 10.
    const size_t at = level == 1 ? 3 : 10;
    const auto& won = line[at];
    ASSERT_TRUE(won["flags"]["isGameComplete"].get<bool>());
    EXPECT_TRUE(shown(won, "Game_Complete_Panle"));
    // The next level is already stored when the panel shows, before the next button is pressed.
    EXPECT_EQ(won["prefs"]["last_played_level"], level + 1);
    EXPECT_EQ(jems(won), balance);
    const int earned = coins(won);
    // A win without gems pays exactly 20, so a larger amount shows that the autopilot really
    // picked some up.
    EXPECT_GT(earned, 20);

    EXPECT_EQ(line[at + 1]["ads"]["showing"], "interstitial") << "declining shows the interstitial";
    EXPECT_EQ(jems(line[at + 2]), balance) << "nothing counts while the interstitial is up";
    // Raised only after the check under the interstitial, so the same variable serves as the
    // balance before and after the count-up, and carries into the next level.
    balance += earned;
    EXPECT_EQ(jems(line[at + 3]), balance) << "the count-up after the interstitial closed";
    EXPECT_TRUE(line[at + 4]["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(shown(line[at + 5], "FadeinCanvas"));
    // Ten frames after the press the fade covers the screen but the old scene is still loaded; the
    // new one is there 1.2 seconds later.
    EXPECT_EQ(line[at + 5]["scene"], level);
    const auto& next = line[at + 6];
    EXPECT_EQ(next["scene"], level + 1);
    EXPECT_FALSE(shown(next, "Game_Complete_Panle"));
    EXPECT_FALSE(next["flags"]["isGameComplete"].get<bool>());
  }
  EXPECT_EQ(line[17]["text"], "LEVEL-03");
}

TEST(Journey, SettingsAndAPurchaseOutliveTheProcess) {
  GameSandbox sandbox;
  // Starts from 100 gems; the skin costs 60, which leaves the 40 checked below.
  GameRun run = sandbox.run_scenario(
      with_jems(100) + k_boot + k_open_settings +
          "press SoundUIManager.MusicButton\npress SoundUIManager.VibrateButton\n" + k_close_settings +
          k_open_shop + "press BallsShopScript.Ball_01\nwait 1.5\n" + k_close_shop + "dump\n",
      fixed_run("lan"));
  ASSERT_TRUE(ran_cleanly(run, 1));
  EXPECT_EQ(jems(run.json_lines[0]), 40);

  run = sandbox.run_scenario(
      std::string(k_boot) + "dump\n" + k_open_settings +
          "object sound_selected\nobject music_selected\nobject vibrate_selected\n" + k_close_settings +
          k_open_shop + "object select_ball_01\nobject select_ball_default\nobject Button_01Price\n" +
          k_close_shop + k_start_level + "bot steer on\nwait 5\ndump\n",
      fixed_run("lan"));
  ASSERT_TRUE(ran_cleanly(run, 8));
  const auto& prefs = run.json_lines[0]["prefs"];
  // A stored 1 means switched off here: music and vibration were each pressed once in the first
  // run, and their selected marks are inactive below. Sound was left alone.
  EXPECT_EQ(prefs["game_music"], 1);
  EXPECT_EQ(prefs["game_vibrate"], 1);
  EXPECT_NE(prefs["game_sound"], 1);
  EXPECT_EQ(prefs["ball_01_purchased"], 1);
  EXPECT_EQ(prefs["game_texture"], 1);
  EXPECT_EQ(prefs["jems_value"], 40);
  EXPECT_TRUE(run.json_lines[1]["active"].get<bool>()) << "sound stays on";
  EXPECT_FALSE(run.json_lines[2]["active"].get<bool>()) << "music stays off";
  EXPECT_FALSE(run.json_lines[3]["active"].get<bool>()) << "vibration stays off";
  EXPECT_TRUE(run.json_lines[4]["active"].get<bool>()) << "the bought skin is the one in use";
  EXPECT_FALSE(run.json_lines[5]["active"].get<bool>());
  EXPECT_FALSE(run.json_lines[6]["active"].get<bool>()) << "a bought skin shows no price";

  const auto& playing = run.json_lines[7];
  // Without this the vibration check could pass simply because no gem was picked up.
  EXPECT_GT(coins(playing), 0);
  EXPECT_EQ(log_count_containing(playing, "vibrate"), 0) << "gems picked up with vibration off";
}

// "RATE US" on the last screen opens the store link the game ships in its settings, through the desktop's
// opener (here a stand-in on PATH that does nothing, so the spawn itself is what the log reports).
TEST(Journey, TheRateButtonOpensTheShippedStoreLink) {
  GameSandbox sandbox;
  const auto bin = sandbox.root() / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
  // A file made through ofstream has no execute permission, and the opener has to be runnable.
  chmod((bin / "xdg-open").c_str(), 0755);
  // The expected link is read from the shipped settings, so the test follows a change of the link.
  std::ifstream settings(std::filesystem::path(SKYDUO_ASSETS_DIR) / "settings" / "store.json");
  const std::string link = nlohmann::json::parse(settings).at("store_url").get<std::string>();
  ASSERT_FALSE(link.empty());

  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  // Level 60 is the last one, so starting at 61 brings up the end screen without playing a level.
  const GameRun run = sandbox.run_scenario("wait 5\npress AllLevelComplete.UpgradeButton\nframes 2\ndump\n",
                                           {"--level", "61"});
  // Restored before the assertion, since a failing ASSERT leaves the test at once and later tests
  // in this process would inherit the changed PATH.
  setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(ran_cleanly(run, 1));
  EXPECT_TRUE(log_has(run.json_lines[0], "store page: opened " + link)) << run.json_lines[0]["log"].dump();
}

}  // namespace
}  // namespace sky::test
