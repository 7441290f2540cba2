/*
 * Turns a press on either offer into a request to the ad service, and the service's later callback
 * into the reward itself. A press grants nothing: the reward arrives through the two calls
 * registered when the service is found. A revive changes the run flags and moves the balls and rig
 * at once, while the gem reward runs as a routine over several frames. `update` fills in missing
 * references, and the code checks them before use.
 */
#include "game/ui_root/revive_and_gem_offers.h"

#include "base/log.h"
#include "game/ad_service/ad_service.h"
#include "game/gems/gem_balance.h"
#include "game/services/sound_manager.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/state/run_state.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/run_outcome.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

void switch_gravity_on(GameObject& ball) {
  if (auto* body = ball.get<RigidBody>()) body->set_use_gravity(true);
}

}  // namespace

WatchAdButtonScript::WatchAdButtonScript(WatchAdButtonScriptDesc desc)
    : Game_Over_Panel(desc.Game_Over_Panel),
      GetLifeButton(desc.GetLifeButton),
      collectDiamondAnimation(desc.collectDiamondAnimation),
      GameShopCloseButton(desc.GameShopCloseButton),
      GameShop20diamondButton(desc.GameShop20diamondButton) {}

void WatchAdButtonScript::start() {
  find_ad_service();
  soundManager = world().find_component<SoundManager>(k_sound_manager);
  videoLoaded = false;
}

void WatchAdButtonScript::update() {
  // The rig goes with its level scene: a missing one means a new level to follow.
  if (!Player_Postion) {
    // The balls are looked up only in the frame that finds the rig, so they must exist by then.
    if (GameObject* rig = world().find(k_player)) {
      Player_Postion = rig;
      Player_Left = world().find(k_player_left);
      Player_Right = world().find(k_player_right);
    }
  }
  if (!soundManager) soundManager = world().find_component<SoundManager>(k_sound_manager);
  if (!admob_script) find_ad_service();
}

// Registering belongs to the lookup, so a service that `update` finds later gets both reward calls
// too.
void WatchAdButtonScript::find_ad_service() {
  admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
  if (!admob_script) return;
  admob_script->rewards.shop_gems = reward_call(*this, &WatchAdButtonScript::UserGet20Diamond);
  admob_script->rewards.revive = reward_call(*this, &WatchAdButtonScript::UserGetLife);
}

void WatchAdButtonScript::show_connection_notice() {
  GameObject* ads = world().find(k_ads_manager);
  if (GameObject* notice = ads ? ads->child(0) : nullptr) notice->set_active(true);
}

void WatchAdButtonScript::WatchButton() {
  if (!admob_script) return;
  if (is_connected(world())) {
    if (!admob_script->rewarded_loaded()) admob_script->RequestRewarded();
    admob_script->Show_Admob_Rewarded();
  } else {
    show_connection_notice();
    admob_script->RequestRewarded();
  }
}

void WatchAdButtonScript::WatchButton20diamond() {
  if (!admob_script) return;
  // Unlike the revive offer, this one shows the notice even when online if no video is loaded; the
  // request may have one ready for a later press.
  if (is_connected(world()) && admob_script->rewarded_loaded()) {
    admob_script->Show_Admob_Rewarded();
  } else {
    show_connection_notice();
    admob_script->RequestRewarded();
  }
}

void WatchAdButtonScript::UserGetLife() {
  // The flags and the panel change before the reference check below, so they take effect even when
  // the rig or a ball is absent.
  run_state.isHandTouched = false;
  run_state.isGameOver = false;
  if (Game_Over_Panel) Game_Over_Panel->set_active(false);
  if (!Player_Left || !Player_Right || !Player_Postion) return;
  if (!Player_Left->active_self()) Player_Left->set_active(true);
  if (!Player_Right->active_self()) Player_Right->set_active(true);

  PrefStore* prefs = world().services().prefs;
  const int level = prefs ? prefs->get_int(k_last_played_level, 0) : 0;
  const float height = rest_height(level);
  // Both balls take the left one's z, so they return level with each other, `k_revive_x` to either
  // side of x = 0.
  const float z = Player_Left->position().z;
  Player_Left->set_position({-k_revive_x, height, z});
  Player_Right->set_position({k_revive_x, height, z});

  // The placement depends on `isDropped`, so it must be worked out before the flag is cleared
  // below.
  const RevivePlacement placement =
      revive_placement(GameOverScript::isDropped, StartCanvasButtonScript::isLongpath, level);
  Player_Postion->translate({0.0f, 0.0f, placement.distance});
  log_debug(placement.log_line);

  // A fall switched gravity off and stopped the balls; an obstacle touched neither.
  if (GameOverScript::isDropped) {
    GameOverScript::isDropped = false;
    switch_gravity_on(*Player_Left);
    switch_gravity_on(*Player_Right);
  }
}

void WatchAdButtonScript::UserGet20Diamond() {
  start_routine(CollectDiamond());
}

Routine WatchAdButtonScript::CollectDiamond() {
  if (GameShopCloseButton) GameShopCloseButton->interactable = false;
  if (GameShop20diamondButton) GameShop20diamondButton->interactable = false;
  if (collectDiamondAnimation) collectDiamondAnimation->set_float("collect", 1.0f);
  if (soundManager) soundManager->Collect_Continue_Play();
  // Owed whole before the first step, so a game killed mid-count gets the rest at its next start.
  owe_gems(world(), k_ad_gems_steps * k_ad_gems_step);
  // Ten steps of 2 settle the 20 owed: after the third, 6 are settled and 14 remain. The wait
  // follows the last step too, so the buttons unlock after about 10 x 0.06 = 0.6 s.
  for (int step = 0; step < k_ad_gems_steps; ++step) {
    settle_gems(world(), k_ad_gems_step, k_ad_gems_step);
    co_await wait_seconds(k_ad_gems_step_seconds);
  }
  if (collectDiamondAnimation) collectDiamondAnimation->set_float("collect", 0.0f);
  if (GameShopCloseButton) GameShopCloseButton->interactable = true;
  if (GameShop20diamondButton) GameShop20diamondButton->interactable = true;
}

}  // namespace sky
