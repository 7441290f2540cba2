#include "game/runner/ball_controllers.h"

#include <algorithm>
#include <optional>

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

enum class Half { none, left, right };

// A touch exactly on the half width belongs to neither half.
Half half_at(float x, float half_width) {
  if (x < half_width) return Half::left;
  if (x > half_width) return Half::right;
  return Half::none;
}

// The finger that steers the ball of half `mine` this frame, chosen by where each finger is and where it
// landed, never by its place in the list: of the fingers now on that half, the earliest that landed
// there, else the earliest that crossed over to it. A thumb lifted and put down again is that ball's
// finger at once, whatever the other thumb does, and a thumb that strays over the middle does not take
// the other ball from the thumb that belongs there.
std::optional<Touch> steering_finger(const Input& input, Half mine, float half_width) {
  std::optional<Touch> crossed;
  for (int i = 0; i < input.touch_count(); ++i) {
    const Touch touch = input.touch(i);  // in the order the fingers landed
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
    if (half_at(touch.position.x, half_width) != mine) continue;
    if (half_at(touch.start.x, half_width) == mine) return touch;
    if (!crossed) crossed = touch;
  }
  return crossed;
}

// Moves the ball by its finger, in the frames that finger moves.
void steer(GameObject& ball, const Input& input, Half mine, float half_width, float speed) {
  const std::optional<Touch> finger = steering_finger(input, mine, half_width);
  if (finger && finger->phase == TouchPhase::Moved) drag(ball, finger->delta.x, half_width, speed);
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

  if (touch_count(input) >= 1 && half_at(input->touch(0).position.x, ScreenWidth.x) == Half::left &&
      MyTochRightScript::value == 0)
    MyTochRightScript::value = k_left_half;
  steer(game_object(), *input, Half::left, ScreenWidth.x, speed);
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
  else if (half_at(input->touch(0).position.x, ScreenWidth.x) == Half::right && value == 0)
    value = k_right_half;
  steer(ball, *input, Half::right, ScreenWidth.x, speed);
}

}  // namespace sky
