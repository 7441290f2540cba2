#include "game/runner/touch_steering.h"

#include <algorithm>

#include "base/log.h"
#include "game/runner/camera_shake.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/services/sound_manager.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/start_canvas_button_script.h"
#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

constexpr int k_contact_vibrate_ms = 100;
constexpr int k_left_half = 2;
constexpr int k_right_half = 1;
constexpr float k_drag_step = 1.0f / 60.0f;
constexpr float k_gain_half_width = 270.0f;  // half of the 540-wide screen the levels' gains are set for

// Half the screen width in whole pixels, as a float: a 1081-pixel screen splits at 540.
float half_width(const Input* input) {
  return input ? static_cast<float>(input->screen_width() / 2) : 0.0f;
}

int touch_count(const Input* input) {
  return input ? input->touch_count() : 0;
}

void clamp_x(GameObject& ball, float min_x, float max_x) {
  glm::vec3 p = ball.position();
  p.x = std::clamp(p.x, min_x, max_x);
  ball.set_position(p);
}

// The finger's movement since the last frame already shrinks as the frame rate rises, so the move takes
// a fixed 1/60 s step rather than the frame time: the same drag moves the ball as far at any rate. The
// gain is scaled from a 540-wide screen to this one, so the same share of the width moves it as far.
void drag(GameObject& ball, float dx, float half_width, float speed) {
  if (half_width <= 0.0f) return;
  const float gain = speed * k_gain_half_width / half_width;
  ball.set_position(ball.position() + ball.rotation() * glm::vec3(dx * k_drag_step * gain, 0.0f, 0.0f));
}

bool run_live_and_started() {
  return !PlayerFollower::isGameComplete && !PlayerFollower::isGameOver && PlayerController::isHandTouched;
}

// The touch that steers this frame, by which half the first finger landed on (`mine` is this ball's
// half): the first finger when it was ours, else the second finger if there is one.
bool pick_touch(const Input& input, int mine, Touch& picked) {
  const int count = input.touch_count();
  const int value = MyTochRightScript::value;
  if (value == 0 || count == 0) return false;
  if (value == mine)
    picked = input.touch(0);
  else
    picked = input.touch(count == 1 ? 0 : 1);
  return true;
}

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
  if (!PlayerFollower::isGameComplete) {
    PlayerFollower::isGameOver = true;
    if (!root) return false;
    root->Game_Over();
  }
  if (burst_copy) ball.world().instantiate(*burst_copy, ball.position()).set_active(true);
  if (!sound) return false;
  sound->Destrot_Click();
  ball.set_active(false);
  return true;
}

void vibrate_unless_quiet(World& world, const GameObject& other) {
  if (other.tag() == "ground" || other.tag() == "Otherss") return;
  PrefStore* prefs = world.services().prefs;
  if (prefs && prefs->get_int(k_game_vibrate, 0) == 0) ball_vibrate(world, k_contact_vibrate_ms);
}

void mark_zone(const GameObject& zone) {
  if (zone.tag() == "nowatch") {
    StartCanvasButtonScript::isLongDropped = true;
    log_debug(zone.tag());
  }
  if (zone.tag() == "longpath") {
    log_debug("longTrigger");
    StartCanvasButtonScript::isLongpath = true;
  }
}

}  // namespace

BallController::BallController(const BallControllerDesc& desc)
    : minX(desc.minX),
      maxX(desc.maxX),
      speed(desc.speed),
      ps_01(desc.ps_01),
      ps_02(desc.ps_02),
      ps_03(desc.ps_03) {}

// --- left ball

MyTochLeftScript::MyTochLeftScript(BallControllerDesc desc) : BallController(desc) {}

void MyTochLeftScript::start() {
  completed_Text_Script = world().find_component<Completed_Text_Script>("UI");
  playerController = world().find_component<PlayerController>("Player");
  soundManager = world().find_component<SoundManager>("SoundManager");
  startCanvasButtonScript = world().find_component<StartCanvasButtonScript>("UI");
}

void MyTochLeftScript::update() {
  Input* input = world().services().input;
  ScreenWidth.x = half_width(input);
  clamp_x(game_object(), minX, maxX);
  if (!run_live_and_started() || !input) return;

  if (touch_count(input) >= 1 && input->touch(0).position.x < ScreenWidth.x && MyTochRightScript::value == 0)
    MyTochRightScript::value = k_left_half;

  Touch picked;
  if (!pick_touch(*input, k_left_half, picked)) return;
  if (picked.position.x < ScreenWidth.x && picked.phase == TouchPhase::Moved)
    drag(game_object(), picked.delta.x, ScreenWidth.x, speed);
}

void MyTochLeftScript::on_collision_enter(GameObject& other) {
  if (other.tag() == "e_obj") {
    if (!burst(game_object(), startCanvasButtonScript.get(), soundManager.get(),
               burst_template(world(), ps_01, ps_02, ps_03)))
      return;
  } else if (other.tag() == "Finish_Point") {
    other.set_tag("Otherss");
    PlayerFollower::isGameComplete = true;
    if (!startCanvasButtonScript) return;
    startCanvasButtonScript->Game_Complete();
    if (!playerController) return;
    playerController->PlayWinAnimation();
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
  prefs->set_int(k_last_played_level, prefs->get_int(k_last_played_level, 0) + 1);
}

// --- right ball

MyTochRightScript::MyTochRightScript(BallControllerDesc desc) : BallController(desc) {}

void MyTochRightScript::start() {
  Player_Left = world().find("PLayer_Left");
  if (!Player_Left) return;
  playerController = world().find_component<PlayerController>("Player");
  if (!playerController) return;
  soundManager = world().find_component<SoundManager>("SoundManager");
  if (!soundManager) return;
  startCanvasButtonScript = world().find_component<StartCanvasButtonScript>("UI");
  if (!startCanvasButtonScript) return;
  value = 0;
}

void MyTochRightScript::update() {
  GameObject& ball = game_object();
  if (Player_Left) {
    const glm::vec3 p = ball.position();
    ball.set_position({p.x, p.y, Player_Left->position().z});
  }
  Input* input = world().services().input;
  ScreenWidth.x = half_width(input);
  clamp_x(ball, minX, maxX);
  if (!run_live_and_started() || !input) return;

  if (input->touch_count() == 0)
    value = 0;
  else if (input->touch(0).position.x > ScreenWidth.x && value == 0)
    value = k_right_half;

  Touch picked;
  if (!pick_touch(*input, k_right_half, picked)) return;
  if (picked.position.x > ScreenWidth.x && picked.phase == TouchPhase::Moved)
    drag(ball, picked.delta.x, ScreenWidth.x, speed);
}

void MyTochRightScript::on_collision_enter(GameObject& other) {
  if (other.tag() == "e_obj")
    if (!burst(game_object(), startCanvasButtonScript.get(), soundManager.get(),
               burst_template(world(), ps_01, ps_02, ps_03)))
      return;
  vibrate_unless_quiet(world(), other);
}

void MyTochRightScript::on_trigger_enter(GameObject& other) {
  mark_zone(other);
}

}  // namespace sky
