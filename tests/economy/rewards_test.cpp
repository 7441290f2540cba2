// The level-complete panel and its reward: the level and gems shown, the 20-gem floor, the doubling offer
// by video, "no thanks" with and without an interstitial, the count-up's pace and amount, the next level,
// and the reward owed from the finish on, so that a game ended mid count-up is paid in full at its next
// start.
#include "game/ui_root/gem_count_up.h"
#include "game/ui_root/gem_doubling.h"
#include "rewards_fixture.h"

namespace sky::test {
namespace {

// `wait` is in seconds. It is compared exactly with what `count_up_wait` returns for `coins`, and
// then, rounded to 1 ms frames, with the gaps seen on screen.
struct PaceCase {
  int coins;
  double wait;
};

class CountUpPaceTest : public RewardsTest, public ::testing::WithParamInterface<PaceCase> {};

// At 1 ms frames a wait of w seconds shows as about w * 1000 frames between gems.
TEST_P(CountUpPaceTest, PaceIsChosenOnceFromTheRunsGems) {
  const PaceCase c = GetParam();
  EXPECT_EQ(count_up_wait(c.coins), c.wait);
  win_level(3, c.coins);
  press("nothanks_button");
  std::vector<int> frames_between;
  int last = pref(k_jems_value), since = 0;
  // The limit is on frames since the last gem, not on the whole count: a count that stalls for 0.4
  // s ends the loop, while a long one may run on as long as gems keep coming.
  while (!shown("NextButton") && since < 400) {
    frames(1, 0.001);
    ++since;
    if (pref(k_jems_value) != last) {
      frames_between.push_back(since);
      since = 0;
      last = pref(k_jems_value);
    }
  }
  // Each frame adds at most one entry, however far the balance moved in it, so two gems paid in
  // the same frame would leave the list short of `coins`.
  ASSERT_EQ(static_cast<int>(frames_between.size()), c.coins);
  // 0.02 s gives 20 frames and 0.005 s gives 5. 0.0001 s rounds to 0 and is raised to 1, because
  // the balance is looked at only once a frame.
  const int expected = std::max(1, static_cast<int>(c.wait * 1000.0 + 0.5));
  // Entry 0 is skipped: it measures the time from the press to the first gem, which is not a gap
  // between two gems.
  for (size_t i = 1; i < frames_between.size(); ++i)
    EXPECT_NEAR(frames_between[i], expected, 1) << "gem " << i << " of " << c.coins;
}

// 30 and 31, and 60 and 61, stand on either side of the two places where the pace changes.
INSTANTIATE_TEST_SUITE_P(Waits, CountUpPaceTest,
                         ::testing::Values(PaceCase{25, 0.02}, PaceCase{30, 0.02}, PaceCase{31, 0.005},
                                           PaceCase{60, 0.005}, PaceCase{61, 0.0001}));

// When the doubling is earned, relative to the count-up. After the end it no longer adds to the
// reward.
enum class Doubling { none, before_the_count, mid_count, after_the_end };

// `owed` is what the finish alone writes, with the 20-gem floor but without any doubling. `paid`
// is the final gain, so the two differ only when a doubling arrives in time.
struct OwedCase {
  const char* name;
  int gems;  // the run's
  Doubling doubling;
  int owed;  // at the finish
  int paid;  // the reward in all
};
void PrintTo(const OwedCase& c, std::ostream* out) {
  *out << c.name;
}

class OwedRewardTest : public RewardsTest, public ::testing::WithParamInterface<OwedCase> {};

// At every step the balance and what is still owed add up to the whole reward (doubled from the moment
// the doubling is earned), and a game ended at any step finds the whole reward at its next start.
TEST_P(OwedRewardTest, TheWholeRewardIsOwedFromTheFinishAndPaidAtTheNextStart) {
  const OwedCase c = GetParam();
  set(k_jems_value, 100);
  win_level(8, c.gems);
  EXPECT_EQ(pref(k_last_played_level), 9);
  EXPECT_EQ(pref(k_jems_owed), c.owed) << "owed in the write that raised the level";
  EXPECT_EQ(balance_at_next_start(), 100 + c.owed) << "a game ended before the count-up";

  // The frame between `ready` and the press lets the offer notice the loaded video and enable its
  // button. On this path "no thanks" is never pressed: the earned reward is what starts the
  // count-up.
  if (c.doubling == Doubling::before_the_count) {
    ready("rewarded");
    frames(1);
    press("MultiWatchadButton");
    ads.newest("rewarded")->fire(AdEvent::earned_reward);
  } else {
    press("nothanks_button");
  }
  // What balance and debt must add up to at this moment. It starts at the doubled amount only if
  // the doubling came first; the mid-count case raises it inside the loop, from 30 to 60.
  int reward = c.doubling == Doubling::before_the_count ? c.paid : c.owed;
  int ended_mid_count = 0;
  // The cap turns a count-up that never finishes into failed checks below instead of a test that
  // hangs.
  for (int frame = 0; frame < 2000 && !shown("NextButton"); ++frame) {
    // Twenty frames are about a third of a second. At 0.02 s a gem, a count of 30 takes about 0.6
    // s, so the doubling lands while gems are still being counted.
    if (c.doubling == Doubling::mid_count && frame == 20) {
      ASSERT_GT(pref(k_jems_value), 100);
      root->game_object().get<Watch2Multiply>()->UserGetReward();
      reward = c.paid;
    }
    frames(1);
    ASSERT_EQ(balance_and_owed(), 100 + reward) << "frame " << frame;
    // The next start is tried on frames 3, 10, 17 and so on, while the sum above is checked on
    // every frame.
    if (frame % 7 != 3) continue;
    ended_mid_count += pref(k_jems_value) > 100 && pref(k_jems_value) < 100 + reward;
    ASSERT_EQ(balance_at_next_start(), 100 + reward) << "ended at frame " << frame;
  }
  // Without this the loop could pass with every sampled frame before the first gem or after the
  // last, proving nothing about a game ended in between.
  EXPECT_GT(ended_mid_count, 0) << "some of the ends came mid count-up";
  // The reward is already paid out here, so this call must add nothing: the case expects 30, not
  // 60. The three frames that follow give a wrong extra payment time to show.
  if (c.doubling == Doubling::after_the_end) root->game_object().get<Watch2Multiply>()->UserGetReward();
  frames(3);
  EXPECT_EQ(pref(k_jems_value), 100 + c.paid);
  EXPECT_EQ(pref(k_jems_owed), 0);
  EXPECT_EQ(balance_at_next_start(), 100 + c.paid) << "nothing is paid twice";
}

// With the starting balance of 100, "WithoutGems" ends at 120 and "DoubledMidCount" at 160, while
// "DoubledAfterTheEnd" stays at 130.
INSTANTIATE_TEST_SUITE_P(
    Endings, OwedRewardTest,
    ::testing::Values(OwedCase{"Declined", 30, Doubling::none, 30, 30},
                      OwedCase{"WithoutGems", 0, Doubling::none, 20, 20},
                      OwedCase{"FastCount", 70, Doubling::none, 70, 70},
                      OwedCase{"DoubledBeforeTheCount", 25, Doubling::before_the_count, 25, 50},
                      OwedCase{"DoubledMidCount", 30, Doubling::mid_count, 30, 60},
                      OwedCase{"DoubledAfterTheEnd", 30, Doubling::after_the_end, 30, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// By the time the texts are read the finish has moved the stored level on to 8, yet the panel must
// still name 7. Both numbers are padded to two digits.
TEST_F(RewardsTest, PanelNamesTheLevelJustWonAndItsGems) {
  win_level(7, 7);
  EXPECT_EQ(text("game_complete_level_text"), "LEVEL-07");
  EXPECT_EQ(text("COllected_Coins_text"), "07");
  EXPECT_TRUE(shown("WatchMultiButton"));
  EXPECT_TRUE(shown("nothanks_button"));
  EXPECT_FALSE(shown("NextButton"));
  // Switched on by force while the offer is up, the button must be hidden again within one frame.
  named("NextButton").set_active(true);
  frames(1);
  EXPECT_FALSE(shown("NextButton")) << "never next to the offer";
}

TEST_F(RewardsTest, LevelWonWithoutGemsPaysTwenty) {
  set(k_jems_value, 5);
  win_level(4, 0);
  EXPECT_EQ(text("COllected_Coins_text"), "20");
  press("nothanks_button");
  const std::vector<int> seen = count_up();
  EXPECT_EQ(pref(k_jems_value), 25);
  EXPECT_EQ(seen.back(), 25);
}

TEST_F(RewardsTest, DecliningWithoutAnInterstitialCountsUpAtOnceAndShowsNext) {
  win_level(2, 12);
  const int interstitials = ads.count("interstitial");
  press("nothanks_button");
  EXPECT_FALSE(shown("WatchMultiButton"));
  EXPECT_FALSE(shown("nothanks_button"));
  EXPECT_EQ(ads.count("interstitial"), interstitials + 1) << "a new interstitial is asked for";
  run_for(0.2);
  EXPECT_GT(pref(k_jems_value), 0) << "counting has begun";
  count_up();
  EXPECT_EQ(pref(k_jems_value), 12);
  EXPECT_TRUE(shown("NextButton"));
  EXPECT_EQ(named("COllected_Coins").get<Animator>()->get_float("collect"), 1.0f);
}

// With an interstitial loaded, the press only shows it. The count-up hangs on the ad's closed
// event, so a full second behind the ad pays nothing, and no second press is needed afterwards.
TEST_F(RewardsTest, DecliningWithAnInterstitialReadyWaitsForItToClose) {
  win_level(2, 12);
  ready("interstitial");
  const int shows = ads.newest("interstitial")->shows;
  press("nothanks_button");
  EXPECT_EQ(ads.newest("interstitial")->shows, shows + 1);
  run_for(1.0);
  EXPECT_EQ(pref(k_jems_value), 0);
  EXPECT_TRUE(shown("nothanks_button")) << "the choices stay up behind the ad";
  ads.newest("interstitial")->fire(AdEvent::closed);
  count_up();
  EXPECT_EQ(pref(k_jems_value), 12);
}

TEST_F(RewardsTest, DoublingWatchedBeforeTheCountUpPaysDouble) {
  win_level(9, 20);
  ready("rewarded");
  frames(1);
  ASSERT_TRUE(button("MultiWatchadButton").interactable);
  RecordedAd* video = ads.newest("rewarded");
  press("MultiWatchadButton");
  EXPECT_EQ(video->shows, 1);
  // The video covers the game, so the reward arrives before the count-up has counted anything.
  video->fire(AdEvent::earned_reward);
  const std::vector<int> seen = count_up();
  EXPECT_EQ(pref(k_jems_value), 40);
  EXPECT_EQ(text("COllected_Coins_text"), "40");
  EXPECT_EQ(count_up_wait(20), 0.02) << "the pace of the undoubled amount is not what counts";
}

TEST_F(RewardsTest, DoublingArrivingMidCountUpIsPaidInFullAndAfterTheEndOnlyShows) {
  win_level(9, 30);
  press("nothanks_button");
  // Eighteen frames at 0.02 s a gem reach roughly the middle of the 30. The two assertions below
  // make sure the count is really under way and unfinished.
  run_for(0.3);
  ASSERT_GT(pref(k_jems_value), 0);
  ASSERT_LT(pref(k_jems_value), 30);
  root->game_object().get<Watch2Multiply>()->UserGetReward();
  count_up();
  EXPECT_EQ(pref(k_jems_value), 60);

  // Each call doubles the amount on display, 30 to 60 and now 60 to 120, but with the count-up
  // over the balance keeps its 60.
  root->game_object().get<Watch2Multiply>()->UserGetReward();
  frames(5);
  EXPECT_EQ(pref(k_jems_value), 60);
  EXPECT_EQ(text("COllected_Coins_text"), "120");
}

TEST_F(RewardsTest, ZeroGemsAtTheCountUpGiveTwentyInTenStepsOfTwo) {
  set(k_jems_value, 3);
  win_level(5, 4);
  PointScript::collected_coins = 0;  // as if nothing were left to count when it starts
  root->game_object().get<AddCollectedCoins>()->Add_Points();
  std::vector<int> steps;
  int last = pref(k_jems_value), frames_run = 0;
  while (!shown("NextButton") && frames_run < 1000) {
    frames(1, 0.001);
    ++frames_run;
    if (pref(k_jems_value) != last) {
      steps.push_back(pref(k_jems_value) - last);
      last = pref(k_jems_value);
    }
  }
  EXPECT_EQ(steps, std::vector<int>(10, 2));
  EXPECT_EQ(pref(k_jems_value), 23);
  // Ten steps of 0.03 s make 300 frames of 1 ms. The tolerance of 12 allows each wait to overrun
  // by about one frame.
  EXPECT_NEAR(frames_run, 300, 12) << "0.03 s apart";
}

TEST_F(RewardsTest, OfflineTheOfferIsDisabledAndPressingItOnlyShowsTheNotice) {
  // The connection goes before the panel opens, since an online panel asks for a video in its
  // first frames and would spoil the request count.
  connect(false);
  const int requests = ads.count("rewarded");
  win_level(3, 10);
  frames(3);
  EXPECT_FALSE(button("MultiWatchadButton").interactable);
  EXPECT_TRUE(shown("MultiLoadingImage"));
  EXPECT_EQ(ads.count("rewarded"), requests) << "nothing is asked for offline";
  press("MultiWatchadButton");
  EXPECT_TRUE(notice->active_self());
  EXPECT_TRUE(shown("WatchMultiButton")) << "the offer stays";
  EXPECT_EQ(pref(k_jems_value), 0);
}

TEST_F(RewardsTest, ConnectedWithoutAVideoAsksForOneOncePerShowing) {
  const int requests = ads.count("rewarded");
  win_level(3, 10);
  // Five frames pass with no video loaded, yet only one request may go out: waiting for readiness
  // must not ask again every frame.
  frames(5);
  EXPECT_EQ(ads.count("rewarded"), requests + 1);
  EXPECT_FALSE(button("MultiWatchadButton").interactable);
  ready("rewarded");
  frames(1);
  EXPECT_TRUE(button("MultiWatchadButton").interactable);
  EXPECT_FALSE(shown("MultiLoadingImage"));
}

TEST_F(RewardsTest, NextFadesOutAndLoadsTheStoredLevelASecondLater) {
  win_level(7, 3);
  press("nothanks_button");
  count_up();
  press("NextButton");
  EXPECT_TRUE(shown("FadeinCanvas"));
  // 0.9 s and then 0.2 s more bracket the one-second delay. The scene loaded is 8, not 7, because
  // the finish had already raised the stored level.
  run_for(0.9);
  EXPECT_EQ(world.scene_index(), 0);
  run_for(0.2);
  EXPECT_EQ(world.scene_index(), 8);
  EXPECT_FALSE(shown("FadeinCanvas"));
  EXPECT_TRUE(named("FadeOutCanvas").active_self());
  EXPECT_EQ(named("COllected_Coins").get<Animator>()->get_float("collect"), 0.0f);
}

TEST_F(RewardsTest, EveryShowingPutsTheOfferBackUp) {
  win_level(1, 5);
  press("nothanks_button");
  count_up();
  // The first showing ended with the offer hidden and the next-level button up, so the second
  // opening has all three to put back.
  panel->set_active(false);
  win_level(2, 5);
  EXPECT_TRUE(shown("WatchMultiButton"));
  EXPECT_TRUE(shown("nothanks_button"));
  EXPECT_FALSE(shown("NextButton"));
}

}  // namespace
}  // namespace sky::test
