/*
 * Requests, holds and shows the banner, interstitial and rewarded ads, and keeps a panel's
 * rewarded offer in step with what is loaded. Each request records the identifier, replaces the
 * held ad, starts loading and subscribes the handlers, which in turn make further requests. The ad
 * network is looked up on every request and may be null, in which case the held pointers stay as
 * they are.
 */
#include "game/ad_service/ad_service.h"

#include "engine/single_instance.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"

namespace sky {
namespace {

// The full-screen width a banner is sized for, when no UI service says otherwise.
constexpr int k_default_screen_width = 1080;

}  // namespace

// Without a device service the game counts as offline.
bool is_connected(World& world) {
  Device* device = world.services().device;
  return device && device->reachability() != NetworkReachability::NotReachable;
}

void follow_rewarded_offer(Admob_Banner_Script& ads, Button* button, GameObject* spinner, int& requested) {
  const bool connected = is_connected(ads.world());
  const bool ready = connected && ads.rewarded_loaded();
  if (button) button->interactable = ready;
  if (spinner) spinner->set_active(!ready);
  // `requested` stays 0 while offline, so the one request goes out when the connection returns.
  // After that a failed load is retried by the failure handler, not from here.
  if (!ready && connected && requested == 0) {
    ads.RequestRewarded();
    requested = 1;
  }
}

// `isTeting` is a copy of its own, and `identifiers()` reads it on each request, so changing it
// switches the identifier set from the next request on.
Admob_Banner_Script::Admob_Banner_Script(Admob_Banner_ScriptDesc desc)
    : GameOverCanavas(desc.GameOverCanavas),
      GameCompleteCanavas(desc.GameCompleteCanavas),
      GameShopCanavas(desc.GameShopCanavas),
      isTeting(desc.settings.isTeting),
      settings_(std::move(desc.settings)) {}

AdNetwork* Admob_Banner_Script::network() const {
  return world().services().ads;
}

void Admob_Banner_Script::awake() {
  // The result can be ignored because nothing follows, and the world skips `start` on a removed
  // object.
  claim_single_instance(*this, instance);
}

void Admob_Banner_Script::start() {
  appId = identifiers().app_id;
  // Initialization comes before the first three requests.
  if (AdNetwork* ads = network()) ads->initialize(appId);
  RequestBanner();
  RequestInterstitial();
  RequestRewarded();
  start_routine(ShowInterstitialLater());
}

Routine Admob_Banner_Script::ShowInterstitialLater() {
  // This is game time, so a pause during these two seconds postpones the interstitial.
  co_await wait_seconds(k_startup_interstitial_seconds);
  Show_Admob_intersticial();
}

void Admob_Banner_Script::subscribe(Ad& ad, AdEvent event, void (Admob_Banner_Script::*handler)()) {
  // Handlers are never removed: a replaced ad's late events are handled like the held one's.
  ad.subscribe(event, [self = Ref<Admob_Banner_Script>(this), handler] {
    if (Admob_Banner_Script* script = self.get()) (script->*handler)();
  });
}

void Admob_Banner_Script::RequestBanner() {
  adUnitId_banner = identifiers().banner;
  AdNetwork* ads = network();
  if (!ads) return;
  const Ui* ui = world().services().ui;
  // The width is read on each request, so a banner made after a resize fits the new window.
  const AdSize size = ads->adaptive_banner_size(ui ? ui->window_size().x : k_default_screen_width);
  bannerView = ads->create_banner(adUnitId_banner, size, AdPosition::bottom);
  bannerView->load();
  subscribe(*bannerView, AdEvent::failed_to_load, &Admob_Banner_Script::HandleOnAdFailedToLoadBanner);
}

void Admob_Banner_Script::RequestInterstitial() {
  adUnitId_intersticial = identifiers().interstitial;
  AdNetwork* ads = network();
  if (!ads) return;
  interstitial = ads->create_interstitial(adUnitId_intersticial);
  interstitial->load();
  subscribe(*interstitial, AdEvent::closed, &Admob_Banner_Script::HandleOnAdClosed);
  subscribe(*interstitial, AdEvent::failed_to_load, &Admob_Banner_Script::HandleOnAdFailedToLoad);
  // Each of these three handlers can request the next interstitial, so the member may point to a
  // new ad once one has run.
  subscribe(*interstitial, AdEvent::leaving_application, &Admob_Banner_Script::HandleOnAdLeavingApplication);
}

void Admob_Banner_Script::RequestRewarded() {
  adUnitId_rewarded = identifiers().rewarded;
  AdNetwork* ads = network();
  if (!ads) return;
  rewardedAd = ads->create_rewarded(adUnitId_rewarded);
  rewardedAd->load();
  subscribe(*rewardedAd, AdEvent::loaded, &Admob_Banner_Script::HandleRewardedAdLoaded);
  subscribe(*rewardedAd, AdEvent::failed_to_load, &Admob_Banner_Script::HandleRewardedAdFailedToLoad);
  subscribe(*rewardedAd, AdEvent::opening, &Admob_Banner_Script::HandleRewardedAdOpening);
  subscribe(*rewardedAd, AdEvent::failed_to_show, &Admob_Banner_Script::HandleRewardedAdFailedToShow);
  subscribe(*rewardedAd, AdEvent::earned_reward, &Admob_Banner_Script::HandleUserEarnedReward);
  subscribe(*rewardedAd, AdEvent::closed, &Admob_Banner_Script::HandleRewardedAdClosed);
}

void Admob_Banner_Script::Show_Admob_intersticial() {
  if (interstitial_loaded()) {
    interstitial->show();
    return;
  }
  // Without a network this leaves `interstitial` null, hence the check before the show.
  RequestInterstitial();
  // Nothing waits for this show: the new ad is still loading, so the network reports it cannot show.
  if (interstitial) interstitial->show();
}

// When no video is loaded, the show goes to an ad still loading. If the network reports that it
// failed to show, `HandleRewardedAdFailedToShow` opens the notice and requests another.
void Admob_Banner_Script::Show_Admob_Rewarded() {
  if (rewarded_loaded()) {
    rewardedAd->show();
    return;
  }
  RequestRewarded();
  if (rewardedAd) rewardedAd->show();
}

bool Admob_Banner_Script::rewarded_loaded() const {
  return rewardedAd && rewardedAd->is_loaded();
}

bool Admob_Banner_Script::interstitial_loaded() const {
  return interstitial && interstitial->is_loaded();
}

}  // namespace sky
