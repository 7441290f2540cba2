// The outcome screens through the real binary, headless: the level-complete count-up with and without
// the doubling, revives by rewarded video after an obstacle and after a fall, the shop's reward over
// the game-over panel and the outcome cards it covers, the offers with no connection, and the end of the
// last level.
// Buying in the shop and the reset from a stored level 61 are the economy's scenarios
// (tests/economy/economy_scenarios_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Level 1 from the start button until the right ball, held right, bursts on the block at z 20.
const std::string k_lose_level = std::string(k_start_level) + "key down D\nwait 11\nkey up D\nwait 1.5\n";

// The build's assets with some level files rewritten: `edits` maps a level number to a change of its file.
fs::path assets_with(const GameSandbox& sandbox, const std::map<int, std::function<void(json&)>>& edits) {
  const fs::path source = SKYDUO_ASSETS_DIR;
  const fs::path assets = sandbox.root() / "assets";
  fs::create_directories(assets / "levels");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "levels")
      fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "levels")) {
    const fs::path target = assets / "levels" / entry.path().filename();
    const std::string name = entry.path().filename().string();  // level_NN.json
    const auto edit = name.starts_with("level_") ? edits.find(std::stoi(name.substr(6, 2))) : edits.end();
    if (edit == edits.end()) {
      fs::create_symlink(entry.path(), target);
      continue;
    }
    json level = json::parse(std::ifstream(entry.path()));
    edit->second(level);
    std::ofstream(target) << level.dump(1);
  }
  return assets;
}

// The level cut to its first `length` units: the outcome panels need a won level, not a long one.
std::function<void(json&)> shortened(double length) {
  return [length](json& level) {
    const double start = level["start"]["position"]["z"].get<double>();
    level["length"] = length;
    level["finish"]["position"]["z"] = start + length;
    // The finish strip lies on the track top, 0.4 below a resting ball's centre.
    level["finish"]["position"]["y"] = level["start"]["position"]["y"].get<double>() - 0.4;
    for (const char* list : {"obstacles", "gems", "zones"}) {
      json kept = json::array();
      for (const json& item : level[list])
        if (item["position"]["z"].get<double>() < start + length - 3.0) kept.push_back(item);
      level[list] = kept;
    }
  };
}

std::function<void(json&)> without_gems(std::function<void(json&)> edit) {
  return [edit](json& level) {
    edit(level);
    level["gems"] = json::array();
  };
}

// Runs the scenario headless with the game reading its assets from `assets`.
GameRun run_with_assets(const GameSandbox& sandbox, const fs::path& assets, const std::string& scenario,
                        const std::vector<std::string>& flags) {
  setenv("SKYDUO_ASSETS", assets.c_str(), 1);
  GameRun run = sandbox.run_scenario(scenario, flags);
  unsetenv("SKYDUO_ASSETS");
  return run;
}

// Level 1 cut at z 70, past its first five obstacles: twelve seconds of play instead of twenty.
constexpr double k_short = 70.0;
const std::string k_win_short_level = k_start_level + autopilot(13);
// The game-over panel's restart button, then the fade back into the level.
constexpr const char* k_restart = "press GameOverScript.StartButton\nwait 0.5\n";

// The panel turns no gems into 20 before anything counts, so the count-up pays 20 one by one.
TEST(LevelComplete, AWinWithoutGemsPaysTwenty) {
  GameSandbox sandbox;
  const GameRun run = run_with_assets(sandbox, assets_with(sandbox, {{1, without_gems(shortened(k_short))}}),
                                      std::string(k_boot) + k_win_short_level +
                                          "dump\nobject COllected_Coins_text\n"
                                          "press Watch2Multiply.NoThanksButton\nframes 12\ndump\n"
                                          "wait 1\ndump\nobject NextButton\n",
                                      fixed_run("offline"));
  ASSERT_TRUE(ran_cleanly(run, 5));
  const auto& won = run.json_lines[0];
  ASSERT_TRUE(shown(won, "Game_Complete_Panle"));
  EXPECT_EQ(won["counters"]["total_points"], 0);
  EXPECT_EQ(coins(won), 20) << "a level without gems still pays 20";
  EXPECT_EQ(run.json_lines[1]["text"], "20");
  EXPECT_EQ(jems(won), 0);

  const int counting = jems(run.json_lines[2]);
  EXPECT_GT(counting, 0);
  EXPECT_LT(counting, 20);
  EXPECT_EQ(jems(run.json_lines[3]), 20);
  EXPECT_TRUE(run.json_lines[4]["activeInHierarchy"].get<bool>());
}

// Offline nothing can show an interstitial, so declining goes straight to the count-up.
TEST(LevelComplete, DecliningWithNoInterstitialCountsUpAtOnceAndShowsNext) {
  GameSandbox sandbox;
  const GameRun run = run_with_assets(sandbox, assets_with(sandbox, {{1, shortened(k_short)}}),
                                      std::string(k_boot) + k_win_short_level +
                                          "dump\nobject nothanks_button\nobject NextButton\n"
                                          "press Watch2Multiply.NoThanksButton\nframes 8\ndump\n"
                                          "wait 1\ndump\nobject NextButton\nobject nothanks_button\n"
                                          "press GameCompleteScript.Next_Button\nwait 1.2\ndump\n",
                                      fixed_run("offline"));
  ASSERT_TRUE(ran_cleanly(run, 8));
  const auto& won = run.json_lines[0];
  ASSERT_TRUE(shown(won, "Game_Complete_Panle"));
  const int earned = coins(won);
  EXPECT_GT(earned, 0) << "the autopilot picks up gems";
  EXPECT_EQ(jems(won), 0) << "nothing is counted before the choice";
  EXPECT_TRUE(run.json_lines[1]["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(run.json_lines[2]["activeInHierarchy"].get<bool>());

  const int counting = jems(run.json_lines[3]);
  EXPECT_GT(counting, 0) << "the count-up starts a tenth of a second after the choice";
  EXPECT_LT(counting, earned);
  EXPECT_EQ(jems(run.json_lines[4]), earned);
  EXPECT_TRUE(run.json_lines[5]["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(run.json_lines[6]["activeInHierarchy"].get<bool>());

  const auto& next = run.json_lines[7];
  EXPECT_EQ(next["scene"], 2);
  EXPECT_EQ(next["prefs"]["last_played_level"], 2);
  EXPECT_FALSE(shown(next, "Game_Complete_Panle"));
  EXPECT_EQ(jems(next), earned);
}

// A network that never fills fails every interstitial at once while connected, and each failure tells
// the open level-complete panel to go on: the level is still paid once.
TEST(LevelComplete, InterstitialsThatKeepFailingWhileConnectedPayTheLevelOnce) {
  GameSandbox sandbox;
  const GameRun run =
      run_with_assets(sandbox, assets_with(sandbox, {{1, shortened(k_short)}}),
                      std::string(k_boot) + k_win_short_level + "wait 3\ndump\nobject NextButton\n",
                      fixed_run("lan", "nofill"));
  ASSERT_TRUE(ran_cleanly(run, 2));
  const auto& done = run.json_lines[0];
  ASSERT_TRUE(shown(done, "Game_Complete_Panle"));
  EXPECT_GT(log_count_containing(done, "interstitial failed to load"), 10);
  EXPECT_EQ(jems(done), coins(done));
  EXPECT_TRUE(run.json_lines[1]["activeInHierarchy"].get<bool>());
}

TEST(LevelComplete, ADoublingWatchedBeforeTheCountUpPaysDoubleAndAVideoClosedEarlyPaysOnce) {
  const struct {
    const char* ending;
    int factor;
  } cases[] = {{"ad finish", 2}, {"ad close", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    GameSandbox sandbox;
    const GameRun run =
        run_with_assets(sandbox, assets_with(sandbox, {{1, shortened(k_short)}}),
                        std::string(k_boot_past_interstitial) + k_win_short_level +
                            "dump\npress Watch2Multiply.WatchMultiplay\ndump\n" + c.ending +
                            "\nwait 2\ndump\nobject COllected_Coins_text\nobject NextButton\n",
                        fixed_run("lan", "fill"));
    ASSERT_TRUE(ran_cleanly(run, 5));
    const auto& won = run.json_lines[0];
    ASSERT_TRUE(shown(won, "Game_Complete_Panle"));
    EXPECT_TRUE(won["ads"]["rewardedLoaded"].get<bool>());
    const int earned = coins(won);
    EXPECT_EQ(run.json_lines[1]["ads"]["showing"], "rewarded");
    EXPECT_EQ(jems(run.json_lines[1]), 0);
    const auto& paid = run.json_lines[2];
    EXPECT_EQ(jems(paid), earned * c.factor);
    EXPECT_EQ(paid["counters"]["collected_coins_2"], earned * c.factor);
    EXPECT_EQ(run.json_lines[3]["text"], std::to_string(earned * c.factor));
    EXPECT_TRUE(run.json_lines[4]["activeInHierarchy"].get<bool>());
  }
}

void expect_revived_waiting(const json& revived, double rig_before, double forward, double height) {
  EXPECT_FALSE(revived["flags"]["isGameOver"].get<bool>());
  EXPECT_FALSE(revived["flags"]["isHandTouched"].get<bool>()) << "the run waits for a new first input";
  EXPECT_FALSE(shown(revived, "Game_Over_Panle"));
  EXPECT_TRUE(shown(revived, "HandTouchCanvas"));
  EXPECT_NEAR(rig_z(revived), rig_before + forward, 1e-3);
  const auto& player = revived["player"];
  EXPECT_TRUE(player["leftActive"].get<bool>());
  EXPECT_TRUE(player["rightActive"].get<bool>());
  // Put at -0.3 and 0.3, the pair stands apart on the balls' inner limits from its first frame.
  EXPECT_NEAR(player["left"][0].get<double>(), -0.55, 1e-4);
  EXPECT_NEAR(player["right"][0].get<double>(), 0.55, 1e-4);
  EXPECT_NEAR(player["left"][1].get<double>(), height, 1e-3);
  EXPECT_NEAR(player["right"][1].get<double>(), height, 1e-3);
  EXPECT_NEAR(player["left"][2].get<double>(), player["right"][2].get<double>(), 1e-4);
}

// After an obstacle the rig moves 2.7 in level 1; the second game over of the level load offers nothing.
TEST(Revive, AfterAnObstacleAndNoSecondReviveInTheSameLevelLoad) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario(std::string(k_boot_past_interstitial) + k_lose_level +
                                               "dump\nobject WatchButton\n"
                                               "press WatchAdButtonScript.WatchButton\nframes 1\ndump\n"
                                               "ad finish\nframes 2\ndump\nwait 1\ndump\n"
                                               // Held right, the left ball meets a block further on.
                                               "key down D\nwait 3\ndump\nobject WatchButton\n",
                                           fixed_run("lan", "fill"));
  ASSERT_TRUE(ran_cleanly(run, 7));
  const auto& lost = run.json_lines[0];
  ASSERT_TRUE(shown(lost, "Game_Over_Panle"));
  EXPECT_FALSE(lost["flags"]["isDropped"].get<bool>());
  EXPECT_FALSE(lost["player"]["rightActive"].get<bool>());
  EXPECT_EQ(lost["prefs"]["Watched_Ad"], 0);
  EXPECT_TRUE(run.json_lines[1]["activeInHierarchy"].get<bool>()) << "the first game over offers a revive";
  EXPECT_EQ(run.json_lines[2]["ads"]["showing"], "rewarded");
  EXPECT_TRUE(run.json_lines[2]["flags"]["videoLoaded"].get<bool>());

  const auto& revived = run.json_lines[3];
  expect_revived_waiting(revived, rig_z(lost), 2.7, 0.9);
  EXPECT_TRUE(log_has(revived, "less 24"));
  EXPECT_NEAR(rig_z(run.json_lines[4]), rig_z(revived), 1e-4) << "the rig stands still until steered";
  EXPECT_NEAR(run.json_lines[4]["player"]["left"][0].get<double>(), -0.55, 1e-4) << "still apart";
  EXPECT_NEAR(run.json_lines[4]["player"]["right"][0].get<double>(), 0.55, 1e-4);

  const auto& again = run.json_lines[5];
  EXPECT_TRUE(again["flags"]["isGameOver"].get<bool>());
  EXPECT_TRUE(shown(again, "Game_Over_Panle"));
  EXPECT_EQ(again["prefs"]["Watched_Ad"], 1);
  EXPECT_FALSE(run.json_lines[6]["activeInHierarchy"].get<bool>()) << "no second revive in one level load";
}

// Level 2 has a gap at z 58 with a stepping stone for each ball; held right, the left ball misses its
// stone and falls. The revive moves the rig 5 and switches gravity back on, so the run can be won.
TEST(Revive, AfterAFallPutsTheBallsBackFiveFurtherOn) {
  GameSandbox sandbox;
  const GameRun run =
      // The offer takes taps once its card shows, after the beat.
      sandbox.run_scenario(std::string(k_boot_past_interstitial) + k_start_level + autopilot(8) +
                               "key down D\nwait 3\nkey up D\nwait 0.8\ndump\n"
                               "press WatchAdButtonScript.WatchButton\nad finish\nframes 2\ndump\n"
                               "wait 0.5\ndump\n"
                               "bot steer on\nwait 11\ndump\n",
                           fixed_run("lan", "fill", {"--level", "2"}));
  ASSERT_TRUE(ran_cleanly(run, 4));
  const auto& fell = run.json_lines[0];
  ASSERT_TRUE(shown(fell, "Game_Over_Panle"));
  EXPECT_TRUE(fell["flags"]["isDropped"].get<bool>());
  EXPECT_LT(fell["player"]["left"][1].get<double>(), -5.0);

  const auto& revived = run.json_lines[1];
  expect_revived_waiting(revived, rig_z(fell), 5.0, 0.9);
  EXPECT_TRUE(log_has(revived, "Normal Drop"));
  EXPECT_FALSE(revived["flags"]["isDropped"].get<bool>());
  EXPECT_NEAR(revived["player"]["left"][2].get<double>(), fell["player"]["left"][2].get<double>() + 5.0,
              1e-3);
  EXPECT_NEAR(rig_z(run.json_lines[2]), rig_z(revived), 1e-4);

  const auto& won = run.json_lines[3];
  EXPECT_TRUE(won["flags"]["isGameComplete"].get<bool>());
  EXPECT_EQ(won["prefs"]["last_played_level"], 3);
}

TEST(Shop, ARewardEarnedWithTheShopOpenOverTheGameOverPanelPaysTwentyAndDoesNotRevive) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario(std::string(k_boot_past_interstitial) + k_lose_level + "dump\n" +
                                               k_open_shop + "dump\nobject Game_Over_Panle2\n" +
                                               "press WatchAdButtonScript.WatchButton20diamond\nad finish\n"
                                               "frames 3\ndump\nwait 1\ndump\n" +
                                               k_close_shop + "dump\nobject Game_Over_Panle2\n",
                                           fixed_run("lan", "fill"));
  ASSERT_TRUE(ran_cleanly(run, 7));
  const auto& lost = run.json_lines[0];
  ASSERT_TRUE(shown(lost, "Game_Over_Panle"));
  const auto& shop = run.json_lines[1];
  EXPECT_TRUE(shown(shop, "Shope_Canvas"));
  EXPECT_FALSE(run.json_lines[2]["activeInHierarchy"].get<bool>()) << "the shop covers the game-over card";

  const int counting = jems(run.json_lines[3]);
  EXPECT_GT(counting, 0);
  EXPECT_LT(counting, 20);
  const auto& paid = run.json_lines[4];
  EXPECT_EQ(jems(paid), 20);
  EXPECT_TRUE(paid["flags"]["isGameOver"].get<bool>());
  EXPECT_FALSE(paid["player"]["rightActive"].get<bool>());
  EXPECT_NEAR(rig_z(paid), rig_z(lost), 1e-4);
  EXPECT_EQ(log_count_containing(paid, "less 24"), 0) << "no revive";

  const auto& closed = run.json_lines[5];
  EXPECT_FALSE(shown(closed, "Shope_Canvas"));
  EXPECT_TRUE(shown(closed, "Game_Over_Panle"));
  EXPECT_TRUE(run.json_lines[6]["activeInHierarchy"].get<bool>());
  EXPECT_EQ(jems(closed), 20);
}

// The shop covers only the outcome card on screen, so one opened from the start screen leaves both cards
// to show with their buttons when a run ends.
TEST(Shop, OpenedFromTheStartScreenLeavesTheOutcomeCardsWhole) {
  GameSandbox sandbox;
  const GameRun run =
      run_with_assets(sandbox, assets_with(sandbox, {{1, shortened(k_short)}}),
                      std::string(k_boot) + k_open_shop + k_close_shop + k_lose_level +
                          "object Game_Over_Panle2\nobject Restart_Button\n" + k_restart + autopilot(13) +
                          "dump\nobject Game_Complete_Panle2\nobject nothanks_button\n",
                      fixed_run("offline"));
  ASSERT_TRUE(ran_cleanly(run, 5));
  EXPECT_TRUE(run.json_lines[0]["activeInHierarchy"].get<bool>());
  EXPECT_TRUE(run.json_lines[1]["activeInHierarchy"].get<bool>());
  ASSERT_TRUE(shown(run.json_lines[2], "Game_Complete_Panle"));
  EXPECT_TRUE(run.json_lines[3]["activeInHierarchy"].get<bool>());
  EXPECT_TRUE(run.json_lines[4]["activeInHierarchy"].get<bool>());
}

// Offline each video offer stays dimmed behind its spinner and cannot be pressed, no video shows, and
// the open panels ask the network for nothing. (The connection notice answers a press of an offer that
// has no video, and offline no offer takes a press.)
TEST(Offline, EveryOfferIsDimmedAndThePanelsAskForNothing) {
  GameSandbox sandbox;
  const GameRun run = run_with_assets(
      sandbox, assets_with(sandbox, {{1, shortened(k_short)}}),
      std::string(k_boot) + "dump\n" + k_lose_level +
          "dump\nobject WatchadButton\nobject LoadingImage\nobject AnimatedImage\nwait 2\ndump\n" +
          k_open_shop + "dump\nwait 0.5\ndump\nobject GameShop20diamondButton\nobject ShopLoadingImage\n" +
          k_close_shop + k_restart + autopilot(13) +
          "dump\nobject MultiWatchadButton\nobject MultiLoadingImage\nwait 2\ndump\n",
      fixed_run("offline", "fill"));
  ASSERT_TRUE(ran_cleanly(run, 14));
  for (const auto& line : run.json_lines) {
    if (!line.contains("ads")) continue;
    EXPECT_TRUE(line["ads"]["showing"].is_null()) << "frame " << line["frame"];
    EXPECT_FALSE(shown(line, "ConnectionErrorPanle")) << "frame " << line["frame"];
  }

  const auto& lost = run.json_lines[1];
  ASSERT_TRUE(shown(lost, "Game_Over_Panle"));
  EXPECT_FALSE(run.json_lines[2]["interactable"].get<bool>());
  EXPECT_TRUE(run.json_lines[3]["activeInHierarchy"].get<bool>());
  EXPECT_EQ(run.json_lines[4]["color"][3], 130) << "the video icon is dimmed";
  EXPECT_EQ(log_count_containing(run.json_lines[5], "failed to load"), 0)
      << "the game-over panel asks nothing";

  // The shop button asks for a video whatever the network; the open shop asks nothing more.
  EXPECT_EQ(log_count_containing(run.json_lines[6], "rewarded failed to load (no connection)"), 1);
  EXPECT_EQ(log_count_containing(run.json_lines[7], "failed to load"), 0);
  EXPECT_FALSE(run.json_lines[8]["interactable"].get<bool>());
  EXPECT_TRUE(run.json_lines[9]["activeInHierarchy"].get<bool>());

  const auto& won = run.json_lines[10];
  ASSERT_TRUE(shown(won, "Game_Complete_Panle"));
  EXPECT_FALSE(run.json_lines[11]["interactable"].get<bool>());
  EXPECT_TRUE(run.json_lines[12]["activeInHierarchy"].get<bool>());
  EXPECT_EQ(log_count_containing(run.json_lines[13], "failed to load"), 0)
      << "the level-complete panel asks nothing";
}

// Winning level 60 (cut to its first 60 units) ends the game: the all-levels-complete panel takes the
// level-complete panel's place
// (so its gems are never counted), and the reset starts again at level 1 with the balance as it was.
TEST(EndOfGame, WinningTheLastLevelShowsTheEndAndTheResetPlaysLevelOneAgain) {
  GameSandbox sandbox;
  const GameRun run = run_with_assets(sandbox, assets_with(sandbox, {{60, shortened(60.0)}}),
                                      with_jems(345) + k_boot + k_start_level + autopilot(8) +
                                          "dump\nobject NextButton\n" + k_reset_game + "dump\n" + k_boot +
                                          "dump\nobject CurruntLevelText\n" + k_start_level + "dump\n",
                                      fixed_run("lan", "nofill", {"--level", "60"}));
  ASSERT_TRUE(ran_cleanly(run, 6));
  const auto& end = run.json_lines[0];
  EXPECT_TRUE(end["flags"]["isGameComplete"].get<bool>());
  EXPECT_EQ(end["prefs"]["last_played_level"], 61);
  EXPECT_TRUE(shown(end, "AllCompletePanle"));
  EXPECT_FALSE(shown(end, "Game_Complete_Panle"));
  EXPECT_FALSE(run.json_lines[1]["activeInHierarchy"].get<bool>()) << "there is no next level to go to";
  const int balance = jems(end);

  const auto& reset = run.json_lines[2];
  EXPECT_EQ(reset["scene"], 0);
  EXPECT_EQ(reset["prefs"]["last_played_level"], 1);
  EXPECT_EQ(jems(reset), balance);
  const auto& start = run.json_lines[3];
  EXPECT_TRUE(shown(start, "Start_Panle"));
  EXPECT_FALSE(shown(start, "AllCompletePanle"));
  EXPECT_EQ(run.json_lines[4]["text"], "Level - 01");
  const auto& replay = run.json_lines[5];
  EXPECT_EQ(replay["scene"], 1);
  EXPECT_EQ(jems(replay), balance);
}

}  // namespace
}  // namespace sky::test
