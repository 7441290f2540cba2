#include "game/ui_root/run_outcome.h"

#include "engine/single_instance.h"
#include "game/ad_service/ad_service.h"
#include "game/services/self_hiding_panels.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_turn.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/animator.h"

namespace sky {
namespace {

bool is_active(const Ref<GameObject>& object) {
  return object && object->active_self();
}

// False when the fade canvas has no animation controller: the fade then stops where it is.
bool set_scene_change(GameObject& fade_in, float value) {
  auto* animator = fade_in.get<Animator>();
  if (animator) animator->set_float("isSceneChange", value);
  return animator != nullptr;
}

}  // namespace

StartCanvasButtonScript::StartCanvasButtonScript(StartCanvasButtonScriptDesc desc)
    : Setting_Panle(desc.Setting_Panle),
      Shope_Canvas(desc.Shope_Canvas),
      Game_Over_Panle(desc.Game_Over_Panle),
      Game_Over_Panle2(desc.Game_Over_Panle2),
      Game_Complete_Panle(desc.Game_Complete_Panle),
      Game_Complete_Panle2(desc.Game_Complete_Panle2),
      Start_Panle(desc.Start_Panle),
      FadeinCanvas(desc.FadeinCanvas),
      FadeOutCanvas(desc.FadeOutCanvas) {}

void StartCanvasButtonScript::awake() {
  claim_single_instance(*this, instance);
}

void StartCanvasButtonScript::start() {
  isLongDropped = false;
  isLongpath = false;

  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  if (prefs->get_int(k_last_played_level, 0) == 0) prefs->set_int(k_last_played_level, 1);

  CurruntLevelText = world().find_component<Text>(k_current_level_text);
  if (!CurruntLevelText) return;
  CurruntLevelText->text = level_text(prefs->get_int(k_last_played_level, 0));
}

void StartCanvasButtonScript::update() {
  GameObject* holder = world().find(k_cam_holder);
  if (!holder) return;
  GameObject* camera = holder->child(0);
  if (!camera) return;
  GameObject* effect = camera->child(1);
  if (!effect) return;
  WinParticle = effect;

  if (admob_script) return;
  admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
}

void StartCanvasButtonScript::load_Last_Scene() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  world().load_scene(prefs->get_int(k_last_played_level, 0));
}

void StartCanvasButtonScript::Game_playing() {
  if (is_active(Game_Over_Panle)) Game_Over_Panle->set_active(false);
  if (is_active(Game_Complete_Panle)) Game_Complete_Panle->set_active(false);
  if (is_active(Start_Panle)) Start_Panle->set_active(false);
}

void StartCanvasButtonScript::Game_Over() {
  if (!Game_Over_Panle || Game_Over_Panle->active_self() || is_active(Shope_Canvas)) return;
  Game_Over_Panle->set_active(true);

  if (PrefStore* prefs = world().services().prefs) pass_revive_turn(*prefs);
}

void StartCanvasButtonScript::Game_Complete() {
  if (!Game_Complete_Panle || Game_Complete_Panle->active_self() || is_active(Shope_Canvas)) return;
  Game_Complete_Panle->set_active(true);
  if (WinParticle) WinParticle->set_active(true);
}

void StartCanvasButtonScript::SettinButton() {
  if (Setting_Panle && !Setting_Panle->active_self()) Setting_Panle->set_active(true);
}

void StartCanvasButtonScript::ShopButton() {
  if (Shope_Canvas && !Shope_Canvas->active_self()) {
    Shope_Canvas->set_active(true);
    // Only a card on screen is covered: closing the shop brings back just the card of the run's outcome,
    // so a card hidden while its panel was closed (the shop opened from the start screen) would stay
    // hidden, and the next outcome panel would open empty, without its buttons.
    if (Game_Over_Panle2 && Game_Over_Panle2->active_in_hierarchy()) Game_Over_Panle2->set_active(false);
    if (Game_Complete_Panle2 && Game_Complete_Panle2->active_in_hierarchy())
      Game_Complete_Panle2->set_active(false);
  }
  // Also when the shop was already open: its 20-gem offer needs a video on the way either way.
  if (admob_script && !admob_script->rewarded_loaded()) admob_script->RequestRewarded();
}

void StartCanvasButtonScript::Start_Button() {
  start_routine(WaitAndRun());
}

Routine StartCanvasButtonScript::WaitAndRun() {
  if (!FadeinCanvas) co_return;
  FadeinCanvas->set_active(true);
  if (!set_scene_change(*FadeinCanvas, 1.0f)) co_return;
  co_await wait_seconds(k_scene_fade_seconds);
  load_Last_Scene();
  if (!FadeOutCanvas) co_return;
  FadeOutCanvas->set_active(true);
  if (!FadeinCanvas || !set_scene_change(*FadeinCanvas, 0.0f)) co_return;
  FadeinCanvas->set_active(false);
}

}  // namespace sky
