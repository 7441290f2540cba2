// The handlers `Admob_Banner_Script` subscribes on every ad object it makes: fresh requests after closes
// and failures, the revive video's `videoLoaded`, the level-complete panel going on without the doubling
// once an interstitial is over, and the reward handed to whichever panel is open.
#include "game/services/ad_service.h"
#include "game/ui_root/gem_doubling.h"
#include "game/ui_root/revive_and_gem_offers.h"

namespace sky {
namespace {

bool is_open(const Ref<GameObject>& panel) {
  return panel && panel->active_self();
}

void no_thanks_perform(World& world) {
  if (auto* multiply = world.find_component<Watch2Multiply>("UI")) multiply->NoThanksPerform();
}

}  // namespace

void Admob_Banner_Script::HandleOnAdFailedToLoadBanner() {
  if (is_connected(world())) RequestBanner();
}

void Admob_Banner_Script::HandleOnAdClosed() {
  RequestInterstitial();
  if (is_open(GameCompleteCanavas)) no_thanks_perform(world());
}

void Admob_Banner_Script::HandleOnAdFailedToLoad() {
  if (!is_connected(world())) return;
  if (is_open(GameCompleteCanavas)) no_thanks_perform(world());
  RequestInterstitial();
}

void Admob_Banner_Script::HandleOnAdLeavingApplication() {
  if (!is_open(GameCompleteCanavas)) return;
  no_thanks_perform(world());
  RequestInterstitial();
}

void Admob_Banner_Script::HandleRewardedAdLoaded() {}

void Admob_Banner_Script::HandleRewardedAdFailedToLoad() {
  if (is_connected(world())) RequestRewarded();
}

void Admob_Banner_Script::HandleRewardedAdOpening() {
  if (is_open(GameOverCanavas)) WatchAdButtonScript::videoLoaded = true;
}

void Admob_Banner_Script::HandleRewardedAdFailedToShow() {
  if (GameObject* notice = game_object().child(0)) notice->set_active(true);
  if (is_open(GameOverCanavas)) WatchAdButtonScript::videoLoaded = false;
  RequestRewarded();
}

void Admob_Banner_Script::HandleUserEarnedReward() {
  // The shop can lie over either outcome panel and takes precedence; the doubling comes before a revive.
  if (is_open(GameShopCanavas)) {
    if (auto* offers = world().find_component<WatchAdButtonScript>("UI")) offers->UserGet20Diamond();
  } else if (is_open(GameCompleteCanavas)) {
    if (auto* multiply = world().find_component<Watch2Multiply>("UI")) multiply->UserGetReward();
  } else if (is_open(GameOverCanavas)) {
    if (auto* offers = world().find_component<WatchAdButtonScript>("UI")) offers->UserGetLife();
  }
}

void Admob_Banner_Script::HandleRewardedAdClosed() {
  RequestRewarded();
}

}  // namespace sky
