#include "game/runner/ball_controllers.h"

#include <algorithm>

#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/services/sound_manager.h"
#include "game/state/object_names.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/run_outcome.h"
#include "platform/input/input.h"

namespace sky {
namespace {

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
  completed_Text_Script = world().find_component<Completed_Text_Script>(k_ui);
  playerController = world().find_component<PlayerController>(k_player);
  soundManager = world().find_component<SoundManager>(k_sound_manager);
  startCanvasButtonScript = world().find_component<StartCanvasButtonScript>(k_ui);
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

// --- right ball

MyTochRightScript::MyTochRightScript(BallControllerDesc desc) : BallController(desc) {}

void MyTochRightScript::start() {
  Player_Left = world().find(k_player_left);
  if (!Player_Left) return;
  playerController = world().find_component<PlayerController>(k_player);
  if (!playerController) return;
  soundManager = world().find_component<SoundManager>(k_sound_manager);
  if (!soundManager) return;
  startCanvasButtonScript = world().find_component<StartCanvasButtonScript>(k_ui);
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

}  // namespace sky
