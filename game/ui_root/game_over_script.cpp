/*
 * Runs the game-over panel: the fall sound, the level label, the revive offer and the two ways to
 * reload. Two steps share the offer: update decides whether WatchButton is visible, while
 * late_update decides whether WatchadButton can be pressed, from the connection and the ad
 * service. The member value limits ad requests to one round per showing and is reset by on_enable.
 * Both reload buttons end in load_Last_Scene, one of them after a fade.
 */
#include "game/ui_root/game_over_script.h"

#include <optional>

#include "game/ad_service/ad_service.h"
#include "game/services/self_hiding_panels.h"
#include "game/services/sound_manager.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/revive_turn.h"
#include "game/ui_root/run_outcome.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/animator.h"
#include "platform/ui/color.h"

namespace sky {
namespace {

// Gives an empty Ref when no object of that name is found, so callers test the result and can look
// again later.
template <class T>
Ref<T> component_of(World& world, std::string_view name) {
  GameObject* object = world.find(name);
  return object ? Ref<T>(object->get<T>()) : Ref<T>();
}

void set_scene_change(const Ref<GameObject>& fade_in, float value) {
  if (!fade_in) return;
  if (auto* animator = fade_in->get<Animator>()) animator->set_float("isSceneChange", value);
}

}  // namespace

GameOverScript::GameOverScript(GameOverScriptDesc desc)
    : startCanvasButtonScript(desc.startCanvasButtonScript),
      game_over_level_text(desc.game_over_level_text),
      WatchButton(desc.WatchButton),
      FadeinCanvas(desc.FadeinCanvas),
      FadeOutCanvas(desc.FadeOutCanvas),
      WatchadButton(desc.WatchadButton),
      LoadingImage(desc.LoadingImage),
      AnimatedImage(desc.AnimatedImage) {}

void GameOverScript::find_sound_manager() {
  if (!soundManger) soundManger = component_of<SoundManager>(world(), k_sound_manager);
}

void GameOverScript::on_enable() {
  // This runs before start on the first showing, so the manager has to be looked up here for the
  // sound to play.
  find_sound_manager();
  if (soundManger) soundManger->Ball_Fall_Sound();
  value = 0;
}

void GameOverScript::start() {
  isDropped = false;
  admob_script = component_of<Admob_Banner_Script>(world(), k_ads_manager);
  soundManger = component_of<SoundManager>(world(), k_sound_manager);
  value = 0;
  // The enabling step already started it: on the first showing the sound starts twice in one frame.
  if (soundManger) soundManger->Ball_Fall_Sound();
}

void GameOverScript::update() {
  PrefStore* prefs = world().services().prefs;
  // The stored level is shown as it is: a stored 12 gives 12 here, where the level-complete panel
  // would give 11.
  if (prefs && game_over_level_text)
    game_over_level_text->text = level_text(prefs->get_int(k_last_played_level, 0));

  if (WatchButton && prefs) {
    // Either flag overrules the turn. Otherwise an empty answer from revive_turn_offers leaves the
    // button as it was, and only a definite true or false changes it.
    if (StartCanvasButtonScript::isLongDropped || WatchAdButtonScript::videoLoaded) {
      WatchButton->set_active(false);
    } else if (const std::optional<bool> offered = revive_turn_offers(*prefs)) {
      WatchButton->set_active(*offered);
    }
  }

  // Lookups see only active objects: a ball an obstacle switched off never counts as fallen.
  if (world().find(k_player)) {
    Player_Left = world().find(k_player_left);
    Player_Right = world().find(k_player_right);
    // One ball below the height is enough. The flag is only raised here, so it stays set on later
    // frames even if the balls move or disappear.
    if (Player_Left && Player_Right &&
        (Player_Left->position().y < k_fall_height || Player_Right->position().y < k_fall_height))
      isDropped = true;
  }

  find_sound_manager();
}

void GameOverScript::show_offer_unavailable() {
  if (WatchadButton) WatchadButton->interactable = false;
  if (AnimatedImage) AnimatedImage->color = rgba8(255, 255, 255, k_offer_dimmed_alpha);
  if (LoadingImage) LoadingImage->set_active(true);
}

void GameOverScript::late_update() {
  if (!admob_script) {
    admob_script = component_of<Admob_Banner_Script>(world(), k_ads_manager);
    return;
  }
  // Tested before the ad state, so no request is made while offline. value stays 0 then, and the
  // request can still go out if the connection returns during the same showing.
  if (!is_connected(world())) {
    show_offer_unavailable();
    return;
  }
  if (!admob_script->rewarded_loaded()) {
    show_offer_unavailable();
    // Without this guard both requests would be repeated every frame until a video is loaded.
    if (value == 0) {
      admob_script->RequestRewarded();
      admob_script->RequestBanner();
      value = 1;
    }
    return;
  }
  // Undoes all three changes of show_offer_unavailable; a new change there needs its counterpart
  // here.
  if (WatchadButton) WatchadButton->interactable = true;
  if (LoadingImage) LoadingImage->set_active(false);
  if (AnimatedImage) AnimatedImage->color = rgba8(255, 255, 255, k_offer_ready_alpha);
}

void GameOverScript::StartButton() {
  if (startCanvasButtonScript) startCanvasButtonScript->load_Last_Scene();
}

void GameOverScript::Restart_Button() {
  start_routine(FadeAndReload());
}

Routine GameOverScript::FadeAndReload() {
  if (FadeinCanvas) FadeinCanvas->set_active(true);
  set_scene_change(FadeinCanvas, 1.0f);
  co_await wait_seconds(k_scene_fade_seconds);
  // The reload does not depend on the fade canvas: without one, the level still loads after the
  // wait.
  if (startCanvasButtonScript) startCanvasButtonScript->load_Last_Scene();
  if (FadeOutCanvas) FadeOutCanvas->set_active(true);
  set_scene_change(FadeinCanvas, 0.0f);
  if (FadeinCanvas) FadeinCanvas->set_active(false);
}

}  // namespace sky
