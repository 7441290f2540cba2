/*
 * Checks the game-over panel from the frame it opens until a button reloads the level: its label,
 * the revive offer, the record of a fall, the ad requests and the two ways to restart. Most tests
 * call play_level() and lose(), run some frames, then read widgets, static flags or the load
 * counter. The offer table opens the panel directly instead, to control the preference the script
 * reads. Frames last 1/16 s, so timed checks come down to frame counts.
 */
#include <gtest/gtest.h>

#include "platform/ui/color.h"
#include "tests/game_over/game_over_fixture.h"

namespace sky::test {
namespace {

TEST_F(GameOverTest, LabelsTheLevelInTheTwoDigitFormat) {
  for (auto [level, label] :
       {std::pair{7, "LEVEL-07"}, std::pair{12, "LEVEL-12"}, std::pair{60, "LEVEL-60"}}) {
    play_level(level);
    lose();
    EXPECT_EQ(level_label->text, label);
    // Closed again so that the next lose() is a fresh opening.
    game_over->set_active(false);
  }
}

// With both flags false, 0 shows the offer, 1 hides it and 2 leaves it as shown_before had it.
struct OfferCase {
  const char* name;
  int watched_ad;
  bool long_dropped;
  bool video_loaded;
  bool shown_before;
  bool shown;
};

// "Watched_Ad" is read while the panel shows; the two flags hide the offer whatever it says.
const OfferCase k_offer_cases[] = {
    {"WatchedAd0", 0, false, false, false, true},
    {"WatchedAd1", 1, false, false, true, false},
    {"OtherValueKeepsShown", 2, false, false, true, true},
    {"OtherValueKeepsHidden", 2, false, false, false, false},
    {"NoReviveZone", 0, true, false, true, false},
    {"VideoAlreadyOpened", 0, false, true, true, false},
};

class OfferVisibility : public GameOverTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferVisibility, FollowsItsRow) {
  const OfferCase& c = GetParam();
  // Lets the active UI scripts start before the row's values are written, so their start cannot
  // overwrite them.
  frames(1);
  prefs.set_int(k_watched_ad, c.watched_ad);
  StartCanvasButtonScript::isLongDropped = c.long_dropped;
  WatchAdButtonScript::videoLoaded = c.video_loaded;
  offer->set_active(c.shown_before);
  // Opened directly, because Game_Over() would flip "Watched_Ad" and a row's 0 would be read as 1.
  game_over->set_active(true);
  frames(1);
  EXPECT_EQ(offer->active_self(), c.shown);
}

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, OfferVisibility, ::testing::ValuesIn(k_offer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, AFallSetsIsDroppedFromThePanelsFirstFrame) {
  play_level(10);
  left().set_position({-1.0f, -5.5f, k_rig_z});
  lose();
  EXPECT_TRUE(GameOverScript::isDropped);
}

TEST_F(GameOverTest, AnObstacleLeavesIsDroppedAsItWas) {
  GameOverScript::isDropped = true;  // the first start clears it once per process
  play_level(10);
  left().set_active(false);  // burst by an obstacle, then fallen far below: lookups no longer see it
  left().set_position({-1.0f, -50.0f, k_rig_z});
  lose();
  // The first start cleared the flag, and the ball at -50 did not set it again because it is
  // inactive.
  EXPECT_FALSE(GameOverScript::isDropped);

  GameOverScript::isDropped = true;  // an earlier fall that no revive cleared
  game_over->set_active(false);
  lose();
  EXPECT_TRUE(GameOverScript::isDropped);
}

TEST_F(GameOverTest, OfflineTheOfferIsDimmedBehindTheSpinnerAndNothingIsRequested) {
  run_for(2.5);  // past the start-up interstitial
  go_offline();
  // Counted before the level loads, so a request made by the load would show up too.
  const size_t made = recording.made.size();
  play_level(3);
  lose();
  run_for(3.0);
  EXPECT_FALSE(offer_button->interactable);
  EXPECT_EQ(to_rgba8(offer_icon->color), (std::array<int, 4>{255, 255, 255, 130}));
  EXPECT_TRUE(spinner->active_self());
  EXPECT_EQ(made_since(made), std::vector<std::string>{});
}

TEST_F(GameOverTest, WhileTheVideoLoadsOneRewardedAndOneBannerAreRequestedPerShowing) {
  run_for(2.5);  // past the start-up interstitial
  const size_t made = recording.made.size();
  play_level(3);
  lose();
  // 32 frames with the video still not loaded: a request repeated each frame would lengthen the
  // list.
  run_for(2.0);
  EXPECT_FALSE(offer_button->interactable);
  EXPECT_TRUE(spinner->active_self());
  EXPECT_EQ(made_since(made), (std::vector<std::string>{"rewarded", "banner"}));

  game_over->set_active(false);
  frames(1);
  lose();
  run_for(1.0);
  EXPECT_EQ(made_since(made), (std::vector<std::string>{"rewarded", "banner", "rewarded", "banner"}));
}

TEST_F(GameOverTest, AReadyVideoMakesTheOfferPressable) {
  play_level(3);
  lose();
  // lose() has to come first, since opening the panel is what requests this ad.
  newest("rewarded").loaded = true;
  frames(1);
  EXPECT_TRUE(offer_button->interactable);
  EXPECT_FALSE(spinner->active_self());
  EXPECT_EQ(to_rgba8(offer_icon->color)[3], 255);
}

TEST_F(GameOverTest, StartButtonReloadsTheLevelAtOnce) {
  play_level(5);
  lose();
  const int loads = level_loads;
  script->StartButton();
  frames(1);
  EXPECT_EQ(level_loads, loads + 1);
  EXPECT_EQ(world.scene_index(), 5);
}

TEST_F(GameOverTest, RestartButtonFadesInForASecondThenReloadsBehindTheFadeOut) {
  play_level(5);
  lose();
  const int loads = level_loads;
  script->Restart_Button();
  EXPECT_TRUE(fade_in->active_self());
  EXPECT_EQ(fade_in->get<Animator>()->get_float("isSceneChange"), 1.0f);
  // 0.9 s rounds to 14 frames (0.875 s) and the 0.2 s below to 3, which makes 1.0625 s: the
  // one-second wait ends between the two checks.
  run_for(0.9);
  EXPECT_EQ(level_loads, loads);
  run_for(0.2);
  EXPECT_EQ(level_loads, loads + 1);
  EXPECT_TRUE(fade_out->active_self());
  EXPECT_FALSE(fade_in->active_self());
  EXPECT_EQ(fade_in->get<Animator>()->get_float("isSceneChange"), 0.0f);
}

TEST_F(GameOverTest, RestartPressedTwiceWithinASecondLoadsTwice) {
  play_level(5);
  lose();
  const int loads = level_loads;
  script->Restart_Button();
  frames(4);
  script->Restart_Button();
  // The presses are 4 frames (0.25 s) apart, so their waits end about 1.0 and 1.25 s after the
  // first; the run reaches 1.75 s and covers both loads.
  run_for(1.5);
  EXPECT_EQ(level_loads, loads + 2);
}

}  // namespace
}  // namespace sky::test
