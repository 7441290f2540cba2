/*
 * Turns a ball's touch into a counted gem with a burst, a sound and a vibration, and lets
 * short-lived effects remove themselves through a timed routine. The pickup looks up its sound
 * object once, on awake, and writes the shared counters of `PointScript`.
 */
#include "game/gems/gem_pickup.h"

#include "game/gems/run_gem_counters.h"
#include "game/services/sound_manager.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/device/device.h"
#include "platform/prefs/pref_store.h"

namespace sky {

void JemsScript::awake() {
  soundManager = world().find_component<SoundManager>(k_sound_manager);
}

void JemsScript::on_trigger_enter(GameObject& other) {
  if (other.tag() != k_tag_left_ball && other.tag() != k_tag_right_ball) return;
  // The pop goes off where the ball is, so it rides along the ball's line rather than hanging back.
  if (JemsDestroyPs) world().instantiate(*JemsDestroyPs, other.position()).set_active(true);
  world().destroy(game_object());
  PointScript::collected_coins += 1;
  PointScript::collected_coins_2 += 1;
  // The gem is already counted here, so a missing sound object costs only the sound and the
  // vibration.
  if (!soundManager) return;
  soundManager->Collect_Click();
  PrefStore* prefs = world().services().prefs;
  Device* device = world().services().device;
  // A stored 0 means vibration is on, and so does a key never written.
  if (prefs && device && prefs->get_int(k_game_vibrate, 0) == 0) device->vibrate(k_vibrate_ms);
}

void jemspsdestroylifescript::awake() {
  start_routine(live());
}

Routine jemspsdestroylifescript::live() {
  co_await wait_seconds(k_life_seconds);
  world().destroy(game_object());
}

}  // namespace sky
