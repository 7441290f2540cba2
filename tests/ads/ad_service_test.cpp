#include <gtest/gtest.h>

#include "game/runner/player_follower.h"
#include "tests/game_over/ads_game_fixture.h"

namespace sky::test {
namespace {

using Kinds = std::vector<std::string>;

class AdServiceTest : public AdsGameTest {};

TEST_F(AdServiceTest, StartUpInitialisesThenRequestsABannerAnInterstitialAndARewardedVideo) {
  frames(1);
  EXPECT_EQ(recording.app_ids, std::vector<std::string>{AdSettings{}.test.app_id});
  EXPECT_EQ(recording.kinds(), (Kinds{"banner", "interstitial", "rewarded"}));
  for (const auto& ad : recording.made) EXPECT_EQ(ad->loads, 1) << ad->kind;
  EXPECT_EQ(newest("banner").subscribed(), std::vector<AdEvent>{AdEvent::failed_to_load});
  EXPECT_EQ(newest("interstitial").subscribed(),
            (std::vector<AdEvent>{AdEvent::closed, AdEvent::failed_to_load, AdEvent::leaving_application}));
  EXPECT_EQ(newest("rewarded").subscribed(),
            (std::vector<AdEvent>{AdEvent::loaded, AdEvent::failed_to_load, AdEvent::opening,
                                  AdEvent::failed_to_show, AdEvent::earned_reward, AdEvent::closed}));
}

TEST_F(AdServiceTest, TwoSecondsAfterStartUpTheLoadedInterstitialShows) {
  frames(1);
  newest("interstitial").loaded = true;
  run_for(1.9);
  EXPECT_EQ(newest("interstitial").shows, 0);
  run_for(0.1);
  EXPECT_EQ(recording.count("interstitial"), 1);
  EXPECT_EQ(newest("interstitial").shows, 1);
}

TEST_F(AdServiceTest, AnInterstitialNotLoadedInTimeIsReplacedAndTheShowGoesToTheNewOne) {
  frames(1);
  RecordedAd* first = recording.newest("interstitial");
  run_for(2.0);
  ASSERT_EQ(recording.count("interstitial"), 2);
  EXPECT_EQ(first->shows, 0);
  EXPECT_EQ(newest("interstitial").shows, 1);
  EXPECT_EQ(newest("interstitial").loads, 1);
  EXPECT_EQ(service->interstitial.get(), recording.newest("interstitial"));
}

TEST_F(AdServiceTest, ARequestReplacesTheHeldAdButTheReplacedOnesEventsStillCount) {
  frames(1);
  RecordedAd* first = recording.newest("rewarded");
  service->RequestRewarded();
  EXPECT_EQ(service->rewardedAd.get(), recording.newest("rewarded"));
  EXPECT_NE(service->rewardedAd.get(), first);
  first->fire(AdEvent::failed_to_load);
  EXPECT_EQ(recording.count("rewarded"), 3) << "a late failure of the replaced ad requests again";
}

TEST_F(AdServiceTest, ShowRewardedShowsTheLoadedVideoOrRequestsOneAndPassesTheShowOn) {
  frames(1);
  newest("rewarded").loaded = true;
  service->Show_Admob_Rewarded();
  EXPECT_EQ(newest("rewarded").shows, 1);
  EXPECT_EQ(recording.count("rewarded"), 1);

  newest("rewarded").loaded = false;
  service->Show_Admob_Rewarded();
  EXPECT_EQ(recording.count("rewarded"), 2);
  EXPECT_EQ(newest("rewarded").shows, 1);
}

TEST_F(AdServiceTest, ASecondAdsManagerRemovesItselfAndTheFirstKeepsItsAds) {
  frames(1);
  // A handle, since the removed copy is freed at the end of the frame.
  const Ref<GameObject> copy = &world.create({.name = "AdsManager"});
  copy->add<Admob_Banner_Script>();
  frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Admob_Banner_Script::instance.get(), service);
  EXPECT_EQ(recording.made.size(), 3u);
}

// --- the ad events

struct EventCase {
  const char* name;
  const char* kind;
  AdEvent event;
  bool connected;
  bool over_open;
  bool complete_open;
  bool video_before;
  Kinds requested;  // the kinds of the ad objects the handler makes, in order
  bool notice;
  bool video_after;
  bool no_thanks;  // the level-complete panel goes on without the doubling
};

// name, ad, event, connected, game over open, level complete open, videoLoaded before | kinds requested,
// notice shown, videoLoaded after, level complete goes on without the doubling
const EventCase k_event_cases[] = {
    {"BannerFailsConnected",
     "banner",
     AdEvent::failed_to_load,
     true,
     false,
     false,
     false,
     {"banner"},
     false,
     false,
     false},
    {"BannerFailsOffline",
     "banner",
     AdEvent::failed_to_load,
     false,
     false,
     false,
     false,
     {},
     false,
     false,
     false},
    {"InterstitialClosed",
     "interstitial",
     AdEvent::closed,
     true,
     false,
     false,
     false,
     {"interstitial"},
     false,
     false,
     false},
    {"InterstitialClosedOnComplete",
     "interstitial",
     AdEvent::closed,
     true,
     false,
     true,
     false,
     {"interstitial"},
     false,
     false,
     true},
    {"InterstitialClosedOfflineOnComplete",
     "interstitial",
     AdEvent::closed,
     false,
     false,
     true,
     false,
     {"interstitial"},
     false,
     false,
     true},
    {"InterstitialFailsConnectedOnComplete",
     "interstitial",
     AdEvent::failed_to_load,
     true,
     false,
     true,
     false,
     {"interstitial"},
     false,
     false,
     true},
    {"InterstitialFailsConnected",
     "interstitial",
     AdEvent::failed_to_load,
     true,
     false,
     false,
     false,
     {"interstitial"},
     false,
     false,
     false},
    {"InterstitialFailsOfflineOnComplete",
     "interstitial",
     AdEvent::failed_to_load,
     false,
     false,
     true,
     false,
     {},
     false,
     false,
     false},
    {"InterstitialLeavesAppOnComplete",
     "interstitial",
     AdEvent::leaving_application,
     true,
     false,
     true,
     false,
     {"interstitial"},
     false,
     false,
     true},
    {"InterstitialLeavesAppElsewhere",
     "interstitial",
     AdEvent::leaving_application,
     true,
     true,
     false,
     false,
     {},
     false,
     false,
     false},
    {"RewardedLoaded", "rewarded", AdEvent::loaded, true, true, false, false, {}, false, false, false},
    {"RewardedFailsConnected",
     "rewarded",
     AdEvent::failed_to_load,
     true,
     false,
     false,
     false,
     {"rewarded"},
     false,
     false,
     false},
    {"RewardedFailsOffline",
     "rewarded",
     AdEvent::failed_to_load,
     false,
     true,
     false,
     false,
     {},
     false,
     false,
     false},
    {"RewardedOpensOnGameOver",
     "rewarded",
     AdEvent::opening,
     true,
     true,
     false,
     false,
     {},
     false,
     true,
     false},
    {"RewardedOpensElsewhere",
     "rewarded",
     AdEvent::opening,
     true,
     false,
     true,
     false,
     {},
     false,
     false,
     false},
    {"RewardedFailsToShowOnGameOver",
     "rewarded",
     AdEvent::failed_to_show,
     true,
     true,
     false,
     true,
     {"rewarded"},
     true,
     false,
     false},
    {"RewardedFailsToShowElsewhere",
     "rewarded",
     AdEvent::failed_to_show,
     true,
     false,
     false,
     true,
     {"rewarded"},
     true,
     true,
     false},
    {"RewardedClosed",
     "rewarded",
     AdEvent::closed,
     false,
     true,
     false,
     true,
     {"rewarded"},
     false,
     true,
     false},
};

class AdEventTable : public AdsGameTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdEventTable, HandlerDoesWhatItsRowSays) {
  const EventCase& c = GetParam();
  frames(1);
  if (!c.connected) go_offline();
  game_over->set_active(c.over_open);
  game_complete->set_active(c.complete_open);
  WatchAdButtonScript::videoLoaded = c.video_before;
  const size_t before = recording.made.size();

  newest(c.kind).fire(c.event);

  EXPECT_EQ(made_since(before), c.requested);
  EXPECT_EQ(notice->active_self(), c.notice);
  EXPECT_EQ(WatchAdButtonScript::videoLoaded, c.video_after);
  EXPECT_EQ(!multiply_offer->active_self(), c.no_thanks);
}

INSTANTIATE_TEST_SUITE_P(Events, AdEventTable, ::testing::ValuesIn(k_event_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the reward routing

enum class Receiver { gems, doubling, revive, nothing };

struct RewardCase {
  bool complete_open;
  bool over_open;
  bool shop_open;
  Receiver receiver;
};

const RewardCase k_reward_cases[] = {
    {false, false, true, Receiver::gems},     {true, true, true, Receiver::gems},
    {false, true, true, Receiver::gems},      {true, false, true, Receiver::gems},
    {true, false, false, Receiver::doubling}, {true, true, false, Receiver::doubling},
    {false, true, false, Receiver::revive},   {false, false, false, Receiver::nothing},
};

class RewardRouting : public AdsGameTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardRouting, TheEarnedRewardGoesToTheOpenPanelShopFirst) {
  const RewardCase& c = GetParam();
  frames(1);
  game_complete->set_active(c.complete_open);
  game_over->set_active(c.over_open);
  shop->set_active(c.shop_open);
  PlayerFollower::isGameOver = true;

  newest("rewarded").fire(AdEvent::earned_reward);

  EXPECT_EQ(prefs.get_int("jems_value", 0), c.receiver == Receiver::gems ? 2 : 0) << "the first of ten steps";
  EXPECT_EQ(!multiply_offer->active_self(), c.receiver == Receiver::doubling);
  EXPECT_EQ(!PlayerFollower::isGameOver, c.receiver == Receiver::revive);
  EXPECT_FALSE(notice->active_self());
  PlayerFollower::isGameOver = false;
}

INSTANTIATE_TEST_SUITE_P(Panels, RewardRouting, ::testing::ValuesIn(k_reward_cases), [](const auto& info) {
  const RewardCase& c = info.param;
  return std::string(c.complete_open ? "Complete" : "") + (c.over_open ? "Over" : "") +
         (c.shop_open ? "Shop" : "") + (c.complete_open || c.over_open || c.shop_open ? "" : "NoPanel");
});

// --- identifiers

class IdentifierSets : public ::testing::TestWithParam<bool> {};

TEST_P(IdentifierSets, OneSetForAllFourIdentifiers) {
  reset_process_state();
  const AdSettings settings{
      .isTeting = GetParam(),
      .test = {.app_id = "t-app", .banner = "t-banner", .interstitial = "t-inter", .rewarded = "t-rew"},
      .production = {
          .app_id = "p-app", .banner = "p-banner", .interstitial = "p-inter", .rewarded = "p-rew"}};
  RecordingAdNetwork network;
  World world{Services{.ads = &network}};
  auto& script = world.create({.name = "AdsManager"})
                     .add<Admob_Banner_Script>(Admob_Banner_ScriptDesc{.settings = settings});
  world.frame(0.0625);

  const char* p = GetParam() ? "t-" : "p-";
  EXPECT_EQ(script.appId, std::string(p) + "app");
  EXPECT_EQ(network.app_ids, std::vector<std::string>{std::string(p) + "app"});
  EXPECT_EQ(script.adUnitId_banner, std::string(p) + "banner");
  EXPECT_EQ(script.adUnitId_intersticial, std::string(p) + "inter");
  EXPECT_EQ(script.adUnitId_rewarded, std::string(p) + "rew");
  std::vector<std::string> units;
  for (const auto& ad : network.made) units.push_back(ad->unit);
  EXPECT_EQ(units, (std::vector<std::string>{std::string(p) + "banner", std::string(p) + "inter",
                                             std::string(p) + "rew"}));
  reset_process_state();
}

INSTANTIATE_TEST_SUITE_P(Choice, IdentifierSets, ::testing::Bool());

TEST(AdServiceWithoutNetwork, RequestsMakeNothingAndNothingIsEverLoaded) {
  reset_process_state();
  World world;
  auto& script = world.create({.name = "AdsManager"}).add<Admob_Banner_Script>();
  for (int i = 0; i < 40; ++i) world.frame(0.0625);
  script.Show_Admob_Rewarded();
  EXPECT_FALSE(script.rewarded_loaded());
  EXPECT_FALSE(script.interstitial_loaded());
  EXPECT_EQ(script.rewardedAd, nullptr);
  reset_process_state();
}

}  // namespace
}  // namespace sky::test
