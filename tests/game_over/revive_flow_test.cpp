// The revive from end to end over the simulated network: the run ends, the video loads, plays and earns,
// the reward is routed to the revive, and the next game over of the same level load offers none.
#include <gtest/gtest.h>

#include "tests/game_over/game_over_fixture.h"

namespace sky::test {
namespace {

class ReviveFlow : public GameOverTest {
 protected:
  ReviveFlow() : GameOverTest(/*simulated=*/true) {}

  // Level N is running and the start-up interstitial (shown two seconds in) has been closed.
  void play_past_start_up(int level) {
    play_level(level);
    run_for(2.2);
    ASSERT_EQ(sim.showing(), AdShowing::interstitial);
    sim.close();
    frames(1);
  }
};

TEST_F(ReviveFlow, AWatchedVideoRevivesAndTheSecondGameOverOffersNone) {
  play_past_start_up(12);
  left().set_position({-1.0f, -6.0f, left().position().z});
  lose();
  EXPECT_TRUE(offer->active_self());
  run_for(1.2);
  ASSERT_TRUE(offer_button->interactable) << "a video has loaded";

  offers->WatchButton();
  frames(1);
  EXPECT_EQ(sim.showing(), AdShowing::rewarded);
  EXPECT_TRUE(WatchAdButtonScript::videoLoaded);
  sim.finish();
  frames(1);
  EXPECT_FALSE(game_over->active_self());
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_FLOAT_EQ(rig().position().z, k_rig_z + 5.0f);

  root->Game_playing();
  run_for(2.0);
  lose();
  EXPECT_TRUE(game_over->active_self());
  EXPECT_FALSE(offer->active_self());
}

TEST_F(ReviveFlow, AVideoClosedEarlyDoesNotRevive) {
  play_past_start_up(12);
  lose();
  run_for(1.2);
  offers->WatchButton();
  run_for(2.0);
  sim.close();
  frames(2);
  EXPECT_TRUE(game_over->active_self());
  EXPECT_TRUE(PlayerFollower::isGameOver);
}

TEST_F(ReviveFlow, ARewardWithTheShopOpenOverTheGameOverPanelPaysTwentyGemsAndDoesNotRevive) {
  play_past_start_up(12);
  lose();
  shop->set_active(true);
  run_for(1.2);
  offers->WatchButton20diamond();
  frames(1);
  sim.finish();
  run_for(1.0);
  EXPECT_EQ(prefs.get_int(k_jems_value, 0), 20);
  EXPECT_TRUE(game_over->active_self());
  EXPECT_TRUE(PlayerFollower::isGameOver);
}

TEST_F(ReviveFlow, ARestartedLevelOffersTheReviveAgain) {
  play_past_start_up(12);
  lose();
  run_for(1.2);
  offers->WatchButton();
  frames(1);
  sim.finish();
  frames(1);
  play_level(12);
  WatchAdButtonScript::videoLoaded = false;  // the level start clears it (the gem counter's step)
  lose();
  EXPECT_TRUE(offer->active_self());
}

}  // namespace
}  // namespace sky::test
