// The handlers `Admob_Banner_Script` subscribes on every ad object it makes: fresh requests after closes
// and failures, the revive video's `videoLoaded`, the level-complete panel going on without the doubling
// once an interstitial is over, and the reward handed to whichever panel is open, through what its offer
// registered. `videoLoaded` lives in the run's state (state/run_state.h), so it links no UI root library.
#include "game/ad_service/ad_service.h"
#include "game/state/run_state.h"

namespace sky {
namespace {

bool is_open(const Ref<GameObject>& panel) {
  return panel && panel->active_self();
}

void run(const std::function<void()>& reward) {
  if (reward) reward();
}

}  // namespace

void Admob_Banner_Script::HandleOnAdFailedToLoadBanner() {
  if (is_connected(world())) RequestBanner();
}

void Admob_Banner_Script::HandleOnAdClosed() {
  RequestInterstitial();
  if (is_open(GameCompleteCanavas)) run(rewards.after_interstitial);
}

void Admob_Banner_Script::HandleOnAdFailedToLoad() {
  if (!is_connected(world())) return;
  if (is_open(GameCompleteCanavas)) run(rewards.after_interstitial);
  RequestInterstitial();
}

void Admob_Banner_Script::HandleOnAdLeavingApplication() {
  if (!is_open(GameCompleteCanavas)) return;
  run(rewards.after_interstitial);
  RequestInterstitial();
}

void Admob_Banner_Script::HandleRewardedAdLoaded() {}

void Admob_Banner_Script::HandleRewardedAdFailedToLoad() {
  if (is_connected(world())) RequestRewarded();
}

void Admob_Banner_Script::HandleRewardedAdOpening() {
  if (is_open(GameOverCanavas)) run_state.videoLoaded = true;
}

void Admob_Banner_Script::HandleRewardedAdFailedToShow() {
  if (GameObject* notice = game_object().child(0)) notice->set_active(true);
  if (is_open(GameOverCanavas)) run_state.videoLoaded = false;
  RequestRewarded();
}

void Admob_Banner_Script::HandleUserEarnedReward() {
  // The shop can lie over either outcome panel and takes precedence; the doubling comes before a revive.
  if (is_open(GameShopCanavas))
    run(rewards.shop_gems);
  else if (is_open(GameCompleteCanavas))
    run(rewards.doubling);
  else if (is_open(GameOverCanavas))
    run(rewards.revive);
}

void Admob_Banner_Script::HandleRewardedAdClosed() {
  RequestRewarded();
}

}  // namespace sky
