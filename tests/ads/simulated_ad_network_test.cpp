/*
 * Drives the simulated ad network through whole frames and compares the ordered list of events
 * each ad delivers. Calls such as load, show, close and finish change the network's state, but
 * their events reach the handlers on a later frame, so a test runs a frame before it reads the
 * list. Time passes only through frame() and run(), which makes the load, reward and close-button
 * delays repeatable. Full-screen ads and banners are checked through the overlay objects and
 * buttons they put in the world.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/ads/sim_fixture.h"

namespace sky::test {
namespace {

using Events = std::vector<std::string>;

// The two runs bracket the load time: 0.9 s is 54 frames and still too early, and nine more frames
// reach 1.05 s.
TEST_F(SimFixture, LoadSucceedsAboutASecondLaterWhileConnected) {
  auto ad = recorded(ads.create_rewarded("unit"));
  ad->load();
  run(0.9);
  EXPECT_FALSE(ad->is_loaded());
  EXPECT_TRUE(events.empty());
  run(0.15);
  EXPECT_TRUE(ad->is_loaded());
  EXPECT_TRUE(ads.rewarded_loaded());
  EXPECT_EQ(events, Events{"loaded"});
}

TEST_F(SimFixture, LoadFailsAtOnceWithoutAConnectionAndTheEventWaitsForTheNextPoll) {
  device.set_reachability_override(NetworkReachability::NotReachable);
  auto ad = recorded(ads.create_interstitial("unit"));
  ad->load();
  EXPECT_TRUE(events.empty()) << "events are delivered on the main loop, not inside the call";
  frame();
  EXPECT_EQ(events, Events{"failed_to_load"});
  // Waiting past the normal load time shows that the immediate failure leaves no second result to
  // arrive later.
  run(2.0);
  EXPECT_FALSE(ad->is_loaded());
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(SimFixture, CarrierDataCountsAsConnected) {
  device.set_reachability_override(NetworkReachability::ReachableViaCarrierDataNetwork);
  auto ad = loaded(ads.create_interstitial("unit"));
  EXPECT_TRUE(ad->is_loaded());
}

TEST_F(SimFixture, NoFillFailsEveryLoadAfterTheLoadTime) {
  ads.set_mode(AdMode::nofill);
  auto ad = recorded(ads.create_rewarded("unit"));
  ad->load();
  run(0.5);
  EXPECT_TRUE(events.empty());
  run(0.6);
  EXPECT_EQ(events, Events{"failed_to_load"});
  EXPECT_FALSE(ad->is_loaded());
}

// Being connected when the load starts is not enough. The connection goes at 0.5 s and the load
// has failed by 1.1 s.
TEST_F(SimFixture, ALoadFailsWhenTheConnectionDropsWhileItRuns) {
  auto ad = recorded(ads.create_rewarded("unit"));
  ad->load();
  run(0.5);
  device.set_reachability_override(NetworkReachability::NotReachable);
  run(0.6);
  EXPECT_EQ(events, Events{"failed_to_load"});
}

TEST_F(SimFixture, ShowingAnAdThatHasNotLoadedRaisesFailedToShow) {
  auto ad = recorded(ads.create_rewarded("unit"));
  ad->load();
  ad->show();
  frame();
  EXPECT_EQ(events, Events{"failed_to_show"});
  EXPECT_EQ(ads.showing(), AdShowing::none);
}

TEST_F(SimFixture, RewardedVideoCountsDownFiveSecondsThenEarnsAndWaitsForClose) {
  // Recording starts after the load has finished, so the list begins with "opening" and holds no
  // "loaded".
  auto ad = recorded(loaded(ads.create_rewarded("unit")));
  ad->show();
  EXPECT_EQ(ads.showing(), AdShowing::rewarded);
  EXPECT_FALSE(ad->is_loaded()) << "a shown ad is used up";
  frame();
  EXPECT_TRUE(overlay_active("AdFullScreen"));
  // With the frame before it this makes about 4.92 s of play. Less than a tenth of a second is
  // left and the label still says 1, so part seconds round up. The next 0.15 s crosses the
  // five-second mark.
  run(4.9);
  EXPECT_EQ(events, Events{"opening"});
  EXPECT_EQ(world.find_any("AdCountdownText")->get<Text>()->text, "Reward in 1");
  run(0.15);
  EXPECT_EQ(events, (Events{"opening", "earned"}));
  EXPECT_EQ(ads.showing(), AdShowing::rewarded) << "it waits for the player to close it";
  EXPECT_EQ(world.find_any("AdCountdownText")->get<Text>()->text, "Reward earned");
  ads.close();
  frame();
  EXPECT_EQ(events, (Events{"opening", "earned", "closed"}));
  EXPECT_EQ(ads.showing(), AdShowing::none);
  EXPECT_FALSE(overlay_active("AdFullScreen"));
}

TEST_F(SimFixture, ARewardedVideoClosedEarlyEarnsNothing) {
  auto ad = recorded(loaded(ads.create_rewarded("unit")));
  ad->show();
  run(2.0);
  ads.close();
  // Running well beyond the five seconds shows that the early close also cancelled the pending
  // reward.
  run(6.0);
  EXPECT_EQ(events, (Events{"opening", "closed"}));
}

TEST_F(SimFixture, FinishPlaysTheAdOnScreenToItsEnd) {
  auto ad = recorded(loaded(ads.create_rewarded("unit")));
  ad->show();
  frame();
  // finish() takes the ad off the screen at once, but its events still wait for the next frame, as
  // those of close() do.
  ads.finish();
  EXPECT_EQ(ads.showing(), AdShowing::none);
  frame();
  EXPECT_EQ(events, (Events{"opening", "earned", "closed"}));
  ads.finish();
  ads.close();
  frame();
  EXPECT_EQ(events.size(), 3u) << "nothing on screen: finish and close do nothing";
}

TEST_F(SimFixture, InterstitialCloseButtonAppearsAfterASecondAndATapClosesIt) {
  auto ad = recorded(loaded(ads.create_interstitial("unit")));
  ad->show();
  frame();
  EXPECT_EQ(ads.showing(), AdShowing::interstitial);
  EXPECT_FALSE(ui.find_button("SimulatedAdNetwork.Close_Ad"));
  run(1.0);
  const auto close = ui.find_button("SimulatedAdNetwork.Close_Ad");
  // A fatal check, because the button's centre is read through this value just below.
  ASSERT_TRUE(close);
  // Press and release go in separate frames so that the UI sees both states. The ad is gone after
  // the release, and one more frame lets the closed event be delivered.
  input.inject_touch_down(0, close->center.x, close->center.y);
  frame();
  input.inject_touch_up(0);
  frame();
  EXPECT_EQ(ads.showing(), AdShowing::none);
  frame();
  EXPECT_EQ(events, (Events{"opening", "closed"}));
}

TEST_F(SimFixture, TheFullScreenAdKeepsTapsFromTheGameBelow) {
  int clicks = 0;
  GameObject& canvas = world.create({.name = "GameCanvas"});
  canvas.add<Canvas>();
  GameObject& play = world.create({.name = "Play", .parent = &canvas});
  play.add<RectTransform>(RectDesc{.size = {600.0f, 600.0f}});
  play.add<Image>();
  play.add<Button>(ButtonDesc{.operation = "Play", .class_name = "Game", .on_click = [&] { ++clicks; }});
  loaded(ads.create_rewarded("unit"))->show();
  frame();
  // The tap is at the centre of the 540 by 960 window, while the rewarded ad covers the game's
  // canvas.
  input.inject_touch_down(0, 270.0f, 480.0f);
  frame();
  input.inject_touch_up(0);
  frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(SimFixture, AutoModePlaysEachAdToItsEndAndClosesIt) {
  ads.set_mode(AdMode::auto_play);
  auto rewarded = recorded(loaded(ads.create_rewarded("unit")));
  rewarded->show();
  // The extra 0.05 s is three frames of margin, so rounding in the frame times cannot leave the ad
  // just short of its end.
  run(k_rewarded_seconds + 0.05);
  EXPECT_EQ(ads.showing(), AdShowing::none);
  frame();
  EXPECT_EQ(events, (Events{"opening", "earned", "closed"}));

  events.clear();
  auto interstitial = recorded(loaded(ads.create_interstitial("unit")));
  interstitial->show();
  run(k_interstitial_close_seconds + 0.05);
  frame();
  EXPECT_EQ(events, (Events{"opening", "closed"}));
}

TEST_F(SimFixture, OnlyOneFullScreenAdAtATime) {
  auto first = loaded(ads.create_rewarded("unit"));
  // Only the second ad is recorded, so the list holds its refusal and nothing from the ad already
  // on screen.
  auto second = recorded(loaded(ads.create_interstitial("unit")));
  first->show();
  second->show();
  frame();
  EXPECT_EQ(events, Events{"failed_to_show"});
  EXPECT_EQ(ads.showing(), AdShowing::rewarded);
}

TEST_F(SimFixture, AReplacedAdStillDeliversItsEvents) {
  // Declared outside the block because the handler holds a reference to it and runs after the
  // block has ended.
  int late_failures = 0;
  device.set_reachability_override(NetworkReachability::NotReachable);
  {
    auto old_ad = ads.create_interstitial("unit");
    old_ad->subscribe(AdEvent::failed_to_load, [&] { ++late_failures; });
    old_ad->load();
  }  // the game dropped it: the network still holds it until the event is handled
  auto newer = ads.create_interstitial("unit");
  frame();
  EXPECT_EQ(late_failures, 1);
}

TEST_F(SimFixture, TheNewestLoadedBannerIsTheStripAtTheBottom) {
  auto banner = ads.create_banner("unit", ads.adaptive_banner_size(540), AdPosition::bottom);
  EXPECT_EQ(ads.adaptive_banner_size(1080).height, static_cast<int>(k_banner_height));
  frame();
  EXPECT_FALSE(overlay_active("AdBanner"));
  loaded(banner);
  EXPECT_TRUE(overlay_active("AdBanner"));
  const auto* strip = world.find("AdBanner")->get<RectTransform>();
  // In screen_rect() y is the top edge and w the height, so their sum is the strip's bottom edge,
  // here the window's full 960.
  EXPECT_FLOAT_EQ(strip->screen_rect().y + strip->screen_rect().w, 960.0f);
  // A screen 1080 wide gets the full k_banner_height. This window is 540 wide, so the strip is
  // half as high.
  EXPECT_FLOAT_EQ(strip->screen_rect().w, k_banner_height * 0.5f);
}

TEST_F(SimFixture, TheOverlaySurvivesSceneLoads) {
  world.scenes().add(1, [](World& w) { w.create({.name = "Level"}); });
  frame();
  world.load_scene(1);
  frame();
  EXPECT_NE(world.find("AdOverlay"), nullptr);
}

// Matching is case-sensitive. An unknown or empty word gives nullopt instead of a default mode, so
// the caller can tell it from a real choice.
TEST(AdModeNames, TheAutomationWordsAndNothingElse) {
  EXPECT_EQ(ad_mode_from_name("fill"), AdMode::fill);
  EXPECT_EQ(ad_mode_from_name("nofill"), AdMode::nofill);
  EXPECT_EQ(ad_mode_from_name("auto"), AdMode::auto_play);
  EXPECT_EQ(ad_mode_from_name("Auto"), std::nullopt);
  EXPECT_EQ(ad_mode_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace sky::test
