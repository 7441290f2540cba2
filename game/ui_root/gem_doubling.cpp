#include "game/ui_root/gem_doubling.h"

#include "game/ad_service/ad_service.h"
#include "game/gems/run_gem_counters.h"
#include "game/state/object_names.h"
#include "game/ui_root/gem_count_up.h"

namespace sky {
namespace {

// The count-up starts a moment after the choice, once the panel has settled.
constexpr float k_count_up_delay = 0.1f;

void show(const Ref<GameObject>& object, bool on) {
  if (object) object->set_active(on);
}

// The connection notice is the ad service object's first child; it hides itself.
void show_connection_notice(World& world) {
  GameObject* ads = world.find(k_ads_manager);
  if (GameObject* notice = ads ? ads->child(0) : nullptr) notice->set_active(true);
}

}  // namespace

Watch2Multiply::Watch2Multiply(Watch2MultiplyDesc desc)
    : WatchMultiButton(desc.WatchMultiButton),
      NextButton(desc.NextButton),
      nothanks_button(desc.nothanks_button) {}

void Watch2Multiply::start() {
  addCollectedCoins = world().find_component<AddCollectedCoins>(k_ui);
  admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
  if (!admob_script) return;
  admob_script->rewards.doubling = reward_call(*this, &Watch2Multiply::UserGetReward);
  admob_script->rewards.after_interstitial = reward_call(*this, &Watch2Multiply::NoThanksPerform);
}

void Watch2Multiply::WatchMultiplay() {
  if (is_connected(world()) && admob_script && admob_script->rewarded_loaded()) {
    admob_script->Show_Admob_Rewarded();
    show(WatchMultiButton, false);
    show(nothanks_button, false);
    // Started with the video, not by its reward: game time stands still while the video covers the game,
    // so a reward earned before it closes doubles what this count-up pays.
    if (addCollectedCoins) addCollectedCoins->WaitAndRun(k_count_up_delay);
    return;
  }
  show_connection_notice(world());
  if (admob_script) admob_script->RequestRewarded();
}

void Watch2Multiply::UserGetReward() {
  if (addCollectedCoins) addCollectedCoins->OweDoubling();
  PointScript::collected_coins *= 2;
  PointScript::collected_coins_2 *= 2;
  show(WatchMultiButton, false);
  show(nothanks_button, false);
}

void Watch2Multiply::NoThanksButton() {
  if (is_connected(world()) && admob_script && admob_script->interstitial_loaded()) {
    // The ad service calls `NoThanksPerform` once the interstitial is over.
    admob_script->Show_Admob_intersticial();
    return;
  }
  NoThanksPerform();
  if (admob_script) admob_script->RequestInterstitial();
}

void Watch2Multiply::NoThanksPerform() {
  // Once a showing: the ad service calls this for every interstitial that closes or fails to load, and a
  // network that never fills fails again each time it is asked, which would pay the level again and again.
  if (WatchMultiButton && !WatchMultiButton->active_self()) return;
  show(WatchMultiButton, false);
  show(nothanks_button, false);
  if (addCollectedCoins) addCollectedCoins->WaitAndRun(k_count_up_delay);
}

void Watch2Multiply::NextButtonEnable() {
  show(NextButton, true);
}

void TextWatchMulti::on_enable() {
  if (WatchMultiButton) WatchMultiButton->set_active(true);
}

}  // namespace sky
