// The ball controllers' contact and trigger handlers: an obstacle ends the run, the finish wins the level
// (left ball only), any other contact vibrates, and the two zone tags mark the run.
#include "base/log.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/camera_shake.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/services/sound_manager.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/gem_count_up.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/run_outcome.h"
#include "platform/physics/colliders.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

constexpr int k_contact_vibrate_ms = 100;

// Without a preference store the theme counts as 0. A stored theme outside 0 to 2, say 3, gives
// null, and `burst` then skips the effect but still plays the sound and hides the ball.
GameObject* burst_template(World& world, const Ref<GameObject>& ps_01, const Ref<GameObject>& ps_02,
                           const Ref<GameObject>& ps_03) {
  PrefStore* prefs = world.services().prefs;
  switch (prefs ? prefs->get_int(k_game_theme, 0) : 0) {
    case 0:
      return ps_01.get();
    case 1:
      return ps_02.get();
    case 2:
      return ps_03.get();
    default:
      return nullptr;
  }
}

// An obstacle: the run is lost unless already won; in every case the ball bursts and is hidden.
// Returns false when a missing service ended the work early.
bool burst(GameObject& ball, StartCanvasButtonScript* root, SoundManager* sound, GameObject* burst_copy) {
  // A ball can still burst after the finish; this test keeps a won level from also being reported
  // as lost.
  if (!PlayerFollower::isGameComplete) {
    // Set before the root check, so the run counts as over even when there is no root to call.
    PlayerFollower::isGameOver = true;
    if (!root) return false;
    root->Game_Over();
  }
  // The templates are kept inactive, so the copy has to be switched on.
  if (burst_copy) ball.world().instantiate(*burst_copy, ball.position()).set_active(true);
  if (!sound) return false;
  sound->Destrot_Click();
  ball.set_active(false);
  return true;
}

// A stored 0, or no entry, means vibration is on; any other value turns it off, as does a missing
// preference store.
void vibrate_unless_quiet(World& world, const GameObject& other) {
  if (other.tag() == k_tag_ground || other.tag() == "Otherss") return;
  PrefStore* prefs = world.services().prefs;
  if (prefs && prefs->get_int(k_game_vibrate, 0) == 0) ball_vibrate(world, k_contact_vibrate_ms);
}

// Only ever raises the flags; leaving a zone does not clear them here.
void mark_zone(const GameObject& zone) {
  if (zone.tag() == k_tag_no_revive_zone) {
    StartCanvasButtonScript::isLongDropped = true;
    log_debug(zone.tag());
  }
  if (zone.tag() == k_tag_long_path) {
    log_debug("longTrigger");
    StartCanvasButtonScript::isLongpath = true;
  }
}

}  // namespace

// A completed burst or win falls through to the vibration check, while a missing service returns
// before it.
void MyTochLeftScript::on_collision_enter(GameObject& other) {
  if (other.tag() == k_tag_obstacle) {
    if (!burst(game_object(), startCanvasButtonScript.get(), soundManager.get(),
               burst_template(world(), ps_01, ps_02, ps_03)))
      return;
  } else if (other.tag() == k_tag_finish) {
    // Retagging first means a second contact cannot win the level again. It also silences the
    // vibration below, since "Otherss" is a quiet tag.
    other.set_tag("Otherss");
    PlayerFollower::isGameComplete = true;
    if (!startCanvasButtonScript) return;
    startCanvasButtonScript->Game_Complete();
    if (!playerController) return;
    playerController->PlayWinAnimation();
    // Runs before the sound and caption checks, so the level still advances when either of those
    // is missing.
    WaitAndChange();
    if (!soundManager) return;
    soundManager->Win_Click();
    if (!completed_Text_Script) return;
    completed_Text_Script->UpdateCText();
    if (auto* box = other.get<BoxCollider>()) box->set_enabled(false);
  }
  vibrate_unless_quiet(world(), other);
}

void MyTochLeftScript::on_trigger_enter(GameObject& other) {
  mark_zone(other);
}

void MyTochLeftScript::WaitAndChange() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const int next_level = prefs->get_int(k_last_played_level, 0) + 1;
  // The level's gems are owed in the write that raises it, so a game ended before they are counted in
  // still pays them; with no count-up to pay them there is nothing to owe.
  if (auto* count_up = world().find_component<AddCollectedCoins>(k_ui))
    count_up->OweWonLevel(next_level);
  else
    prefs->set_int(k_last_played_level, next_level);
}

// The finish has no branch here: touching it vibrates while it still has its finish tag, and is
// quiet once the left ball has retagged it.
void MyTochRightScript::on_collision_enter(GameObject& other) {
  if (other.tag() == k_tag_obstacle)
    if (!burst(game_object(), startCanvasButtonScript.get(), soundManager.get(),
               burst_template(world(), ps_01, ps_02, ps_03)))
      return;
  vibrate_unless_quiet(world(), other);
}

void MyTochRightScript::on_trigger_enter(GameObject& other) {
  mark_zone(other);
}

}  // namespace sky
