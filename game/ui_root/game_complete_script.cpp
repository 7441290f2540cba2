/*
 * Runs the level-complete panel: its buttons, its texts and the fade into the next level. Enabling
 * picks the first button arrangement and gives an empty run gems to pay, update then repeats the
 * texts and the button rule every frame, and late_update drives the rewarded offer with value,
 * which on_enable resets. Next_Button only starts a routine; the load itself comes after the fade
 * wait.
 */
#include "game/ui_root/game_complete_script.h"

#include "game/ad_service/ad_service.h"
#include "game/gems/gem_balance.h"
#include "game/gems/run_gem_counters.h"
#include "game/services/self_hiding_panels.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// A missing object counts as not shown, so a panel without an offer gets its next-level button at
// once.
bool shown(const Ref<GameObject>& object) {
  return object && object->active_self();
}

void show(const Ref<GameObject>& object, bool on) {
  if (object) object->set_active(on);
}

}  // namespace

GameCompleteScript::GameCompleteScript(GameCompleteScriptDesc desc)
    : startCanvasButtonScript(desc.startCanvasButtonScript),
      game_complete_level_text(desc.game_complete_level_text),
      NextButton(desc.NextButton),
      nothanks_button(desc.nothanks_button),
      WatchMultiButton(desc.WatchMultiButton),
      COllected_Coins_text(desc.COllected_Coins_text),
      FadeinCanvas(desc.FadeinCanvas),
      FadeOutCanvas(desc.FadeOutCanvas),
      DiamondCollectAnimation(desc.DiamondCollectAnimation),
      WatchadButton(desc.WatchadButton),
      LoadingImage(desc.LoadingImage) {}

void GameCompleteScript::start() {
  admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
  value = 0;
}

void GameCompleteScript::on_enable() {
  const bool offer = shown(WatchMultiButton);
  show(nothanks_button, offer);
  show(NextButton, !offer);
  // Both counters are raised together because the label prints collected_coins_2 while
  // AddCollectedCoins pays from collected_coins. With 0 gems both become 20, and a count-up begun
  // after this pays 20 single gems, 0.02 seconds apart.
  if (PointScript::collected_coins <= 0) {
    PointScript::collected_coins = k_won_level_minimum_gems;
    PointScript::collected_coins_2 = k_won_level_minimum_gems;
  }
  value = 0;
}

void GameCompleteScript::update() {
  // The stored level has already moved on to the next one when this panel shows.
  if (PrefStore* prefs = world().services().prefs; prefs && game_complete_level_text)
    game_complete_level_text->text = level_text(prefs->get_int(k_last_played_level, 0) - 1);
  if (COllected_Coins_text) COllected_Coins_text->text = format_00(PointScript::collected_coins_2);
  // TextWatchMulti may raise the offer after on_enable chose the buttons, so the rule is applied
  // again here. Once the offer goes, NextButton stays hidden until
  // Watch2Multiply::NextButtonEnable shows it.
  if (shown(WatchMultiButton)) {
    if (nothanks_button && !nothanks_button->active_self()) nothanks_button->set_active(true);
    if (shown(NextButton)) NextButton->set_active(false);
  }
}

void GameCompleteScript::late_update() {
  if (!admob_script) {
    admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
    return;
  }
  follow_rewarded_offer(*admob_script, WatchadButton.get(), LoadingImage.get(), value);
}

void GameCompleteScript::Next_Button() {
  start_routine(NextLevel());
}

Routine GameCompleteScript::NextLevel() {
  if (!FadeinCanvas) co_return;
  Animator* fade = FadeinCanvas->get<Animator>();
  if (!fade) co_return;
  FadeinCanvas->set_active(true);
  fade->set_float("isSceneChange", 1.0f);
  co_await wait_seconds(k_scene_fade_seconds);
  if (DiamondCollectAnimation) DiamondCollectAnimation->set_float("collect", 0.0f);
  if (startCanvasButtonScript) startCanvasButtonScript->load_Last_Scene();
  show(FadeOutCanvas, true);
  // Tested again because the canvas may have gone during the wait or the load.
  if (!FadeinCanvas) co_return;
  if (Animator* still = FadeinCanvas->get<Animator>()) still->set_float("isSceneChange", 0.0f);
  FadeinCanvas->set_active(false);
}

}  // namespace sky
