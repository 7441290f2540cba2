#pragma once
// The doubling offer of the level-complete panel. `Watch2Multiply` (on "UI") either plays a rewarded
// video (the count-up starts with it; the reward, when earned, doubles the run's gems) or, on "no thanks",
// shows an interstitial when one is ready and lets the count-up start when it closes; without one the
// count-up starts at once. The end of the count-up brings the next-level button. `TextWatchMulti` puts
// the offer back up each time its object is enabled (once per showing of the panel).
// It does not count (`AddCollectedCoins`) and does not decide which panel an earned reward is for: it
// registers the doubling and the way on after an interstitial with the ad service when it starts, and
// the service routes to them while the level-complete panel is open and the shop is not.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

class Admob_Banner_Script;
class AddCollectedCoins;

struct Watch2MultiplyDesc {
  GameObject* WatchMultiButton = nullptr;
  GameObject* NextButton = nullptr;
  GameObject* nothanks_button = nullptr;
};

class Watch2Multiply final : public ComponentOf<Watch2Multiply> {
 public:
  explicit Watch2Multiply(Watch2MultiplyDesc desc = {});

  Ref<GameObject> WatchMultiButton;
  Ref<GameObject> NextButton;
  Ref<GameObject> nothanks_button;
  Ref<AddCollectedCoins> addCollectedCoins;
  Ref<Admob_Banner_Script> admob_script;

  // Finds the count-up on "UI" and the ad service on "AdsManager", and registers with the service.
  void start() override;

  // The offer was pressed: the video plays and the count-up starts, or the connection notice shows.
  void WatchMultiplay();
  // "No thanks": an interstitial when one is ready, else the count-up at once.
  void NoThanksButton();
  // The video's reward: the run's gems double.
  void UserGetReward();
  // Both choices go and the count-up starts; once a showing, later calls change nothing.
  void NoThanksPerform();
  // The count-up is over: the next-level button shows.
  void NextButtonEnable();
};

class TextWatchMulti final : public ComponentOf<TextWatchMulti> {
 public:
  explicit TextWatchMulti(GameObject* offer = nullptr) : WatchMultiButton(offer) {}

  Ref<GameObject> WatchMultiButton;

  // Puts the offer back up.
  void on_enable() override;
};

}  // namespace sky
