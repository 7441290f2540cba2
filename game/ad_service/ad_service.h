#pragma once
// `Admob_Banner_Script`, on the persistent object "AdsManager": runs the game's three ad placements
// through the ad network service (`world().services().ads`). It initialises the network once at start-up,
// holds one banner, one interstitial and one rewarded ad object (every request replaces the held one),
// subscribes its handlers to every ad object it makes, and shows an interstitial two seconds after
// start-up. Other components decide when to offer an ad; they call the request and show operations and
// ask `rewarded_loaded()` / `interstitial_loaded()`.
// The handlers (ad_reward_routing.cpp) request again after closes and failures, keep `videoLoaded` in step
// with the rewarded video and hand an earned reward to the open panel: the shop's 20 gems first, then the
// level-complete doubling, then the game-over revive. What each of those does is registered in `rewards`
// by the offers themselves once they find the service, so the service names none of them.
// Without an ad network service the requests make nothing and nothing is ever loaded.
// Identifiers come from `AdSettings` (scene data, read from the shipped settings file); they are copied
// into the `adUnitId_*` fields as they are used and never logged.
// Library: sky_ad_service.
#include <functional>
#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/world.h"
#include "game/ad_service/ad_settings.h"
#include "platform/ads/ad_network.h"

namespace sky {

class Button;

inline constexpr double k_startup_interstitial_seconds = 2.0;

// Any reachability counts: carrier data or a local area network.
bool is_connected(World& world);

// What the open panel's offer does once the network has spoken; an empty one does nothing.
struct AdRewards {
  std::function<void()> shop_gems;           // a reward earned while the shop is open
  std::function<void()> doubling;            // a reward earned while the level-complete panel is open
  std::function<void()> revive;              // a reward earned while the game-over panel is open
  std::function<void()> after_interstitial;  // an interstitial over while the level-complete panel is open
};

// A reward that calls `op` on `offer` while its object is active in the hierarchy, as a lookup of the
// offer by name would find it; once the object is removed it does nothing.
template <class T>
std::function<void()> reward_call(T& offer, void (T::*op)()) {
  return [target = Ref<T>(&offer), op] {
    T* found = target.get();
    if (found && found->game_object().active_in_hierarchy()) (found->*op)();
  };
}

struct Admob_Banner_ScriptDesc {
  GameObject* GameOverCanavas = nullptr;
  GameObject* GameCompleteCanavas = nullptr;
  GameObject* GameShopCanavas = nullptr;
  AdSettings settings{};
};

class Admob_Banner_Script final : public ComponentOf<Admob_Banner_Script> {
 public:
  static inline Ref<Admob_Banner_Script> instance{};

  explicit Admob_Banner_Script(Admob_Banner_ScriptDesc desc = {});

  Ref<GameObject> GameOverCanavas;
  Ref<GameObject> GameCompleteCanavas;
  Ref<GameObject> GameShopCanavas;
  std::shared_ptr<Ad> interstitial;
  std::shared_ptr<Ad> bannerView;
  std::shared_ptr<Ad> rewardedAd;
  bool isTeting;
  std::string appId;
  std::string adUnitId_banner;
  std::string adUnitId_intersticial;
  std::string adUnitId_rewarded;
  AdRewards rewards;

  // Single instance: a later copy removes its own object.
  void awake() override;
  // Initialises the network, requests one ad of each kind and shows an interstitial two seconds later.
  void start() override;

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewarded();
  // Shows the held ad if loaded; otherwise requests a new one and passes the show on to it at once.
  void Show_Admob_intersticial();
  void Show_Admob_Rewarded();

  // The held ad of that kind answers the network's is-loaded query (false when none is held).
  bool rewarded_loaded() const;
  bool interstitial_loaded() const;

  // Event handlers (ad_reward_routing.cpp).
  void HandleOnAdFailedToLoadBanner();
  void HandleOnAdClosed();
  void HandleOnAdFailedToLoad();
  void HandleOnAdLeavingApplication();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad();
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow();
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();

 private:
  AdNetwork* network() const;
  const AdIdentifiers& identifiers() const { return isTeting ? settings_.test : settings_.production; }
  // Every later event of that kind from `ad` calls `handler` on this component while it lives.
  void subscribe(Ad& ad, AdEvent event, void (Admob_Banner_Script::*handler)());
  Routine ShowInterstitialLater();

  AdSettings settings_;
};

// A panel's rewarded-video offer kept in step with the network, from the panel's late pass: the button
// takes taps only while a video is ready, the spinner shows otherwise, and while connected without one a
// showing asks for a video once (`requested` goes from 0 to 1; the panel sets it back to 0 when shown).
void follow_rewarded_offer(Admob_Banner_Script& ads, Button* button, GameObject* spinner, int& requested);

}  // namespace sky
