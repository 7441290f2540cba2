/*
 * Drives the runner: each frame it moves the rig forward, shifts the balls sideways and watches
 * for a fall. Keys are polled in `update`, while joystick events and the public action methods
 * only store a direction code per ball, which `update` treats like a held key. Movement needs a
 * live run and an open gate. The gate is tested before it is opened, so a first key or touch
 * starts motion one frame later. The run flags live in `run_state`, shared with the camera, balls
 * and progress bar.
 */
#include "game/runner/runner_rig.h"

#include "game/runner/level_progress.h"
#include "game/runner/player_follower.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/ui_root/run_outcome.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"

namespace sky {
namespace {

// Already true while the rig waits at the gate, so movement has to test `isHandTouched` as well.
bool run_live() {
  return !PlayerFollower::isGameOver && !PlayerFollower::isGameComplete;
}

void steer(GameObject& ball, float dx) {
  glm::vec3 p = ball.position();
  p.x += dx;
  ball.set_position(p);
}

// A fallen ball hangs where it is: no speed, no pull, so it does not drop for ever under the track.
void hold(GameObject& ball) {
  if (auto* body = ball.get<RigidBody>()) {
    body->set_velocity(glm::vec3(0.0f));
    // Clearing the speed alone would not last, as gravity would build it up again.
    body->set_use_gravity(false);
  }
}

}  // namespace

PlayerController::PlayerController(PlayerControllerDesc desc)
    : Player_Left(desc.Player_Left),
      Player_Right(desc.Player_Right),
      sideSpeed(desc.sideSpeed),
      forwSpeed(desc.forwSpeed),
      HowToCanvas(desc.HowToCanvas) {}

// Written out because `inputActions` is a `unique_ptr`, which rules out an implicit copy, and its
// handlers capture the original's `this`.
PlayerController::PlayerController(const PlayerController& other)
    : ComponentOf(other),
      Player_Left(other.Player_Left),
      Player_Right(other.Player_Right),
      sideSpeed(other.sideSpeed),
      forwSpeed(other.forwSpeed),
      HowToCanvas(other.HowToCanvas) {}

PlayerController::~PlayerController() = default;

void PlayerController::awake() {
  inputActions = std::make_unique<PlayerInputActions>(world().services().input);
  GamePadControllsActions pad = inputActions->GamePadControlls();
  // The handlers are owned by this component, so a later SetCallbacks cannot take them off.
  pad.Playe_01_left().performed().add([this](const auto&) { player_01_values = 1; }, this);
  // Codes are 0 none, 1 left, 2 right; the latest event wins, so a release stores 0 whichever
  // direction was set.
  pad.Playe_01_left().canceled().add([this](const auto&) { player_01_values = 0; }, this);
  pad.Player_01_Right().performed().add([this](const auto&) { player_01_values = 2; }, this);
  pad.Player_01_Right().canceled().add([this](const auto&) { player_01_values = 0; }, this);
  pad.Player_02_left().performed().add([this](const auto&) { player_02_values = 1; }, this);
  pad.Player_02_left().canceled().add([this](const auto&) { player_02_values = 0; }, this);
  pad.Player_02_Right().performed().add([this](const auto&) { player_02_values = 2; }, this);
  pad.Player_02_Right().canceled().add([this](const auto&) { player_02_values = 0; }, this);
}

void PlayerController::on_enable() {
  if (inputActions) inputActions->GamePadControlls().Enable();
}

void PlayerController::on_disable() {
  if (inputActions) inputActions->GamePadControlls().Disable();
}

void PlayerController::start() {
  if (GameObject* ui = world().find(k_ui)) {
    startCanvasButtonScript = ui->get<StartCanvasButtonScript>();
    level_ProgressScript = ui->get<Level_ProgressScript>();
    HowToCanvas = world().find(k_hand_touch_canvas);
    if (level_ProgressScript) {
      if (level_ProgressScript->progress) level_ProgressScript->progress->set_value(0.0f);
      level_ProgressScript->value = 0.0f;
    }
  }
  // The flag outlives the level in `run_state`, so each new rig has to close the gate again.
  isHandTouched = false;
  playerWinAnimator = game_object().get<Animator>();
}

void PlayerController::update() {
  const float dt = world().delta_time();
  Input* input = world().services().input;
  const auto held = [input](Key key) { return input && input->key_held(key); };

  if (run_live())
    if (auto* root = world().find_component<StartCanvasButtonScript>(k_ui)) root->Game_playing();

  if (run_live() && isHandTouched) {
    GameObject& rig = game_object();
    glm::vec3 p = rig.position();
    // With the default speeds and a 0.02 s frame, the rig advances 6 x 0.02 = 0.12 and a steered
    // ball shifts 4.5 x 0.02 = 0.09.
    p.z += forwSpeed * dt;
    rig.set_position(p);

    if (Player_Left) {
      // Left is tested first, so with both directions held the ball goes left.
      if (held(Key::A) || player_01_values == 1)
        steer(*Player_Left, -sideSpeed * dt);
      else if (held(Key::D) || player_01_values == 2)
        steer(*Player_Left, sideSpeed * dt);
    }
    if (Player_Right) {
      if (held(Key::Left) || player_02_values == 1)
        steer(*Player_Right, -sideSpeed * dt);
      else if (held(Key::Right) || player_02_values == 2)
        steer(*Player_Right, sideSpeed * dt);
    }
  }

  // The first finger has to move to open the gate; resting it on the screen does not.
  if (input && input->touch_count() >= 1 && input->touch(0).phase == TouchPhase::Moved && !isHandTouched) {
    isHandTouched = true;
    if (HowToCanvas) HowToCanvas->set_active(false);
  }

  const bool any_key = held(Key::A) || held(Key::D) || held(Key::Left) || held(Key::Right);
  const bool any_pad =
      player_01_values == 1 || player_01_values == 2 || player_02_values == 1 || player_02_values == 2;
  if ((any_key || any_pad) && !isHandTouched) {
    isHandTouched = true;
    if (HowToCanvas) HowToCanvas->set_active(false);
  }

  if (!isHandTouched && HowToCanvas && !HowToCanvas->active_self()) HowToCanvas->set_active(true);
  // Comes after the show step, so with the gate closed and the run over the hint still ends the
  // frame hidden.
  if (!run_live() && HowToCanvas && HowToCanvas->active_self()) HowToCanvas->set_active(false);

  if (!Player_Left || !Player_Right) return;
  if (Player_Left->position().y < k_fall_height || Player_Right->position().y < k_fall_height) {
    // A fall after the finish leaves the win standing; both balls are held even if only one fell.
    if (!PlayerFollower::isGameComplete) {
      PlayerFollower::isGameOver = true;
      if (startCanvasButtonScript) startCanvasButtonScript->Game_Over();
    }
    hold(*Player_Left);
    hold(*Player_Right);
  }
}

void PlayerController::PlayWinAnimation() {
  if (playerWinAnimator) playerWinAnimator->set_enabled(true);
}

void PlayerController::HandTouchCanavas() {
  if (isHandTouched) return;
  isHandTouched = true;
  if (HowToCanvas) HowToCanvas->set_active(false);
}

// These six methods store the same codes as the joystick handlers; a code keeps steering until a
// cancel or another direction replaces it.
void PlayerController::Player_01_Left_Action() {
  player_01_values = 1;
}
void PlayerController::Player_01_Right_Action() {
  player_01_values = 2;
}
void PlayerController::Player_01_Cancel_Action() {
  player_01_values = 0;
}
void PlayerController::Player_02_Left_Action() {
  player_02_values = 1;
}
void PlayerController::Player_02_Right_Action() {
  player_02_values = 2;
}
void PlayerController::Player_02_Cancel_Action() {
  player_02_values = 0;
}

}  // namespace sky
