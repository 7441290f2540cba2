/*
 * Drives the ad script through a network that records the ads made, so a test can mark an ad as
 * loaded, fire its events and count its loads and shows. Most tests run one frame first, because
 * start-up makes the banner, interstitial and rewarded ads that the later steps act on. Two tables
 * then cover the event handlers and the choice of who receives a reward, each row setting up
 * panels and flags before it fires one event. Several of those flags are static and outlive a
 * world, so tests set or reset them explicitly.
 */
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
  // Kinds are compared in order of creation, so this fixes the order of the requests as well as
  // their number.
  EXPECT_EQ(recording.kinds(), (Kinds{"banner", "interstitial", "rewarded"}));
  for (const auto& ad : recording.made) EXPECT_EQ(ad->loads, 1) << ad->kind;
  // These lists are ordered too: subscribing to the same events in another order fails.
  EXPECT_EQ(newest("banner").subscribed(), std::vector<AdEvent>{AdEvent::failed_to_load});
  EXPECT_EQ(newest("interstitial").subscribed(),
            (std::vector<AdEvent>{AdEvent::closed, AdEvent::failed_to_load, AdEvent::leaving_application}));
  EXPECT_EQ(newest("rewarded").subscribed(),
            (std::vector<AdEvent>{AdEvent::loaded, AdEvent::failed_to_load, AdEvent::opening,
                                  AdEvent::failed_to_show, AdEvent::earned_reward, AdEvent::closed}));
}

TEST_F(AdServiceTest, TwoSecondsAfterStartUpTheLoadedInterstitialShows) {
  frames(1);
  // Set after the first frame, because the ad does not exist before start-up has run.
  newest("interstitial").loaded = true;
  // Stops just short of two seconds and then crosses them, so a show that comes too early fails as
  // well as one that never comes.
  run_for(1.9);
  EXPECT_EQ(newest("interstitial").shows, 0);
  run_for(0.1);
  // Still one, so the loaded ad was shown and not replaced.
  EXPECT_EQ(recording.count("interstitial"), 1);
  EXPECT_EQ(newest("interstitial").shows, 1);
}

TEST_F(AdServiceTest, AnInterstitialNotLoadedInTimeIsReplacedAndTheShowGoesToTheNewOne) {
  frames(1);
  // Kept because newest() will name the replacement later, while the old ad's shows still have to
  // be checked.
  RecordedAd* first = recording.newest("interstitial");
  run_for(2.0);
  // An assertion that stops the test, since the checks below are about the second ad.
  ASSERT_EQ(recording.count("interstitial"), 2);
  EXPECT_EQ(first->shows, 0);
  // The replacement is shown without having been marked as loaded: the show is passed straight on
  // after its request.
  EXPECT_EQ(newest("interstitial").shows, 1);
  EXPECT_EQ(newest("interstitial").loads, 1);
  EXPECT_EQ(service->interstitial.get(), recording.newest("interstitial"));
}

TEST_F(AdServiceTest, ARequestReplacesTheHeldAdButTheReplacedOnesEventsStillCount) {
  frames(1);
  RecordedAd* first = recording.newest("rewarded");
  // Makes the second rewarded ad; the late failure below makes the third.
  service->RequestRewarded();
  EXPECT_EQ(service->rewardedAd.get(), recording.newest("rewarded"));
  EXPECT_NE(service->rewardedAd.get(), first);
  // Fired on the ad the service no longer holds, to show that its handler is still connected after
  // the replacement.
  first->fire(AdEvent::failed_to_load);
  EXPECT_EQ(recording.count("rewarded"), 3) << "a late failure of the replaced ad requests again";
}

TEST_F(AdServiceTest, ShowRewardedShowsTheLoadedVideoOrRequestsOneAndPassesTheShowOn) {
  frames(1);
  newest("rewarded").loaded = true;
  service->Show_Admob_Rewarded();
  EXPECT_EQ(newest("rewarded").shows, 1);
  EXPECT_EQ(recording.count("rewarded"), 1);

  // With the held video not loaded, the next call has to make another one.
  newest("rewarded").loaded = false;
  service->Show_Admob_Rewarded();
  EXPECT_EQ(recording.count("rewarded"), 2);
  // This is the new ad's first show. The count would be two had the call gone to the old ad.
  EXPECT_EQ(newest("rewarded").shows, 1);
}

TEST_F(AdServiceTest, ASecondAdsManagerRemovesItselfAndTheFirstKeepsItsAds) {
  frames(1);
  // A handle, since the removed copy is freed at the end of the frame.
  const Ref<GameObject> copy = &world.create({.name = "AdsManager"});
  // The script's second instance in this world; start-up in the next frame is where it has to give
  // way.
  copy->add<Admob_Banner_Script>();
  frames(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(Admob_Banner_Script::instance.get(), service);
  // Three is what the first manager made, so the copy requested nothing before it was removed.
  EXPECT_EQ(recording.made.size(), 3u);
}

// --- the ad events

// What the handler finds when the event comes.
struct Given {
  // False means the test goes offline before firing, so a row that leaves this out describes a
  // device without a connection.
  bool connected = false;
  bool game_over = false;  // the game-over panel is open
  bool complete = false;   // the level-complete panel is open
  bool video = false;      // WatchAdButtonScript::videoLoaded
};

// What it leaves behind.
struct Then {
  Kinds requested = {};  // the kinds of the ad objects the handler makes, in order
  // Whether the notice panel is active after the event.
  bool notice = false;
  bool video = false;      // WatchAdButtonScript::videoLoaded
  bool no_thanks = false;  // the level-complete panel goes on without the doubling
};

// One row of the table. `kind` picks the newest ad of that kind, on which `event` is fired.
struct EventCase {
  const char* name;
  const char* kind;
  AdEvent event;
  Given given;
  Then then;
};

using enum AdEvent;
// A case to two lines: its name, the ad and the event, then what holds before and after; a flag not named
// is false.
// clang-format off
const EventCase k_event_cases[] = {
    {"BannerFailsConnected", "banner", failed_to_load,
     {.connected = true}, {.requested = {"banner"}}},
    {"BannerFailsOffline", "banner", failed_to_load,
     {}, {}},
    {"InterstitialClosed", "interstitial", closed,
     {.connected = true}, {.requested = {"interstitial"}}},
    {"InterstitialClosedOnComplete", "interstitial", closed,
     {.connected = true, .complete = true}, {.requested = {"interstitial"}, .no_thanks = true}},
    {"InterstitialClosedOfflineOnComplete", "interstitial", closed,
     {.complete = true}, {.requested = {"interstitial"}, .no_thanks = true}},
    {"InterstitialFailsConnectedOnComplete", "interstitial", failed_to_load,
     {.connected = true, .complete = true}, {.requested = {"interstitial"}, .no_thanks = true}},
    {"InterstitialFailsConnected", "interstitial", failed_to_load,
     {.connected = true}, {.requested = {"interstitial"}}},
    {"InterstitialFailsOfflineOnComplete", "interstitial", failed_to_load,
     {.complete = true}, {}},
    {"InterstitialLeavesAppOnComplete", "interstitial", leaving_application,
     {.connected = true, .complete = true}, {.requested = {"interstitial"}, .no_thanks = true}},
    {"InterstitialLeavesAppElsewhere", "interstitial", leaving_application,
     {.connected = true, .game_over = true}, {}},
    {"RewardedLoaded", "rewarded", loaded,
     {.connected = true, .game_over = true}, {}},
    {"RewardedFailsConnected", "rewarded", failed_to_load,
     {.connected = true}, {.requested = {"rewarded"}}},
    {"RewardedFailsOffline", "rewarded", failed_to_load,
     {.game_over = true}, {}},
    {"RewardedOpensOnGameOver", "rewarded", opening,
     {.connected = true, .game_over = true}, {.video = true}},
    {"RewardedOpensElsewhere", "rewarded", opening,
     {.connected = true, .complete = true}, {}},
    {"RewardedFailsToShowOnGameOver", "rewarded", failed_to_show,
     {.connected = true, .game_over = true, .video = true}, {.requested = {"rewarded"}, .notice = true}},
    {"RewardedFailsToShowElsewhere", "rewarded", failed_to_show,
     {.connected = true, .video = true}, {.requested = {"rewarded"}, .notice = true, .video = true}},
    {"RewardedClosed", "rewarded", closed,
     {.game_over = true, .video = true}, {.requested = {"rewarded"}, .video = true}},
};
// clang-format on

class AdEventTable : public AdsGameTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdEventTable, HandlerDoesWhatItsRowSays) {
  const EventCase& c = GetParam();
  frames(1);
  // Goes offline only after the start-up frame, so the ads to fire on have already been made.
  if (!c.given.connected) go_offline();
  game_over->set_active(c.given.game_over);
  game_complete->set_active(c.given.complete);
  // Written for every row, so a value left by an earlier case cannot decide this one.
  WatchAdButtonScript::videoLoaded = c.given.video;
  // Counted after the set-up, so the three start-up ads are left out and only what the handler
  // makes is compared.
  const size_t before = recording.made.size();

  newest(c.kind).fire(c.event);

  // The rows tell two cases apart: a closed interstitial or rewarded ad is requested again even
  // offline, while one that failed to load is requested again only when connected.
  EXPECT_EQ(made_since(before), c.then.requested);
  EXPECT_EQ(notice->active_self(), c.then.notice);
  EXPECT_EQ(WatchAdButtonScript::videoLoaded, c.then.video);
  // Going on without the doubling is seen by the offer to multiply no longer being active.
  EXPECT_EQ(!multiply_offer->active_self(), c.then.no_thanks);
}

// The row's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Events, AdEventTable, ::testing::ValuesIn(k_event_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the reward routing

enum class Receiver { gems, doubling, revive, nothing };

// Which panels are open when the reward is earned, and the one receiver that should get it.
struct RewardCase {
  bool complete_open;
  bool over_open;
  bool shop_open;
  Receiver receiver;
};

// All eight combinations of the three panels. An open shop wins in its four rows, then the
// level-complete panel, then the game-over panel.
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
  // A revive is recognised by this flag turning false, so it has to start out true.
  PlayerFollower::isGameOver = true;

  newest("rewarded").fire(AdEvent::earned_reward);

  // Each receiver is checked both for acting and for staying still, so a reward paid to two places
  // fails.
  EXPECT_EQ(prefs.get_int("jems_value", 0), c.receiver == Receiver::gems ? 2 : 0) << "the first of ten steps";
  EXPECT_EQ(!multiply_offer->active_self(), c.receiver == Receiver::doubling);
  EXPECT_EQ(!PlayerFollower::isGameOver, c.receiver == Receiver::revive);
  EXPECT_FALSE(notice->active_self());
  // Static, so it would carry over into later tests. The checks above do not stop the test on
  // failure, so this line still runs.
  PlayerFollower::isGameOver = false;
}

// Joins the open panels, so complete and shop give "CompleteShop". With none open the suffix would
// be empty, which GoogleTest rejects, hence "NoPanel".
INSTANTIATE_TEST_SUITE_P(Panels, RewardRouting, ::testing::ValuesIn(k_reward_cases), [](const auto& info) {
  const RewardCase& c = info.param;
  return std::string(c.complete_open ? "Complete" : "") + (c.over_open ? "Over" : "") +
         (c.shop_open ? "Shop" : "") + (c.complete_open || c.over_open || c.shop_open ? "" : "NoPanel");
});

// The offers hand their rewards to the service once they find it, which may be after they started; the
// reward then reaches them only while the UI root is active, as a lookup of "UI" would.
TEST(RewardRegistration, AServiceFoundAfterTheOffersStartedPaysThemWhileTheUiRootIsActive) {
  reset_process_state();
  // Declared before the world, which holds their addresses, so they are destroyed after it.
  MemoryPrefStore prefs;
  RecordingAdNetwork network;
  World world{Services{.prefs = &prefs, .ads = &network}};
  GameObject& ui = world.create({.name = "UI"});
  GameObject& game_over = world.create({.name = "Game_Over_Panle", .active = false, .parent = &ui});
  GameObject& shop = world.create({.name = "Shope_Canvas", .parent = &ui});
  ui.add<WatchAdButtonScript>();
  // Lets the offers start while there is no ad service to be found.
  world.frame(0.0625);
  world.create({.name = "AdsManager"})
      .add<Admob_Banner_Script>(
          Admob_Banner_ScriptDesc{.GameOverCanavas = &game_over, .GameShopCanavas = &shop});
  // The service starts here and makes its ads, including the rewarded one fired on below.
  world.frame(0.0625);

  // The shop is active and the game-over panel is not, so the reward goes to gems.
  network.newest("rewarded")->fire(AdEvent::earned_reward);
  EXPECT_EQ(prefs.get_int("jems_value", 0), 2) << "the first of ten steps";

  // Now only the game-over panel is open, which would route the reward to the revive.
  shop.set_active(false);
  game_over.set_active(true);
  // The game-over panel is itself active but lies under this root, so only the root's state keeps
  // the offer from being paid.
  ui.set_active(false);
  PlayerFollower::isGameOver = true;
  network.newest("rewarded")->fire(AdEvent::earned_reward);
  EXPECT_TRUE(PlayerFollower::isGameOver) << "the revive offer under an inactive UI root is not called";
  reset_process_state();
}

// --- identifiers

class IdentifierSets : public ::testing::TestWithParam<bool> {};

TEST_P(IdentifierSets, OneSetForAllFourIdentifiers) {
  reset_process_state();
  // All eight values differ, so one identifier taken from the wrong set shows up.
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
  // Comparing the whole list also checks that the network was initialised just once.
  EXPECT_EQ(network.app_ids, std::vector<std::string>{std::string(p) + "app"});
  EXPECT_EQ(script.adUnitId_banner, std::string(p) + "banner");
  EXPECT_EQ(script.adUnitId_intersticial, std::string(p) + "inter");
  EXPECT_EQ(script.adUnitId_rewarded, std::string(p) + "rew");
  // Reads the identifiers the ads were really made with, in the order of their requests, beyond
  // the script's own fields.
  std::vector<std::string> units;
  for (const auto& ad : network.made) units.push_back(ad->unit);
  EXPECT_EQ(units, (std::vector<std::string>{std::string(p) + "banner", std::string(p) + "inter",
                                             std::string(p) + "rew"}));
  reset_process_state();
}

// Runs the test once for each value: true expects the "t-" set and false the "p-" set.
INSTANTIATE_TEST_SUITE_P(Choice, IdentifierSets, ::testing::Bool());

TEST(AdServiceWithoutNetwork, RequestsMakeNothingAndNothingIsEverLoaded) {
  reset_process_state();
  // Built without any services, so the script finds no ad network.
  World world;
  auto& script = world.create({.name = "AdsManager"}).add<Admob_Banner_Script>();
  // Forty frames of 0.0625 seconds make 2.5 seconds, enough to pass the two-second interstitial
  // show as well.
  for (int i = 0; i < 40; ++i) world.frame(0.0625);
  script.Show_Admob_Rewarded();
  EXPECT_FALSE(script.rewarded_loaded());
  EXPECT_FALSE(script.interstitial_loaded());
  // Showing an unloaded video would normally request a new one; without a network the pointer
  // stays null.
  EXPECT_EQ(script.rewardedAd, nullptr);
  reset_process_state();
}

}  // namespace
}  // namespace sky::test
