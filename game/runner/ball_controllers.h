#pragma once
// The two ball controllers: `MyTochLeftScript` on "PLayer_Left" and `MyTochRightScript` on
// "PLayer_Right". Every frame each keeps its ball inside [minX, maxX] (the right one also keeps its ball
// level with the left one along the track) and, while a run is live and started, lets one finger on its
// half of the screen drag the ball sideways: movement = dx (pixels) x 1/60 s x `speed` x 540 / screen
// width, the same for the same drag at any frame rate and for the same share of any screen's width.
// A ball's finger is, of the fingers now on its half, the earliest that landed there, else the earliest
// that crossed over to it; the ball moves in the frames that finger moves (touch_steering.cpp).
// The class-wide `value` (named on the right controller, shared by both; state/run_state.h) records which
// half the first finger landed on: 0 not decided, 1 right half, 2 left half; the steering does not read it.
// Their contact and trigger handlers (ball_contacts.cpp) end the run at an obstacle ("e_obj": burst, sound,
// ball hidden), win the level at the finish (left ball only), vibrate on any other contact, and mark
// "nowatch" and "longpath" zones. They do not move the rig or read keys (the rig does). Library: sky_runner.
#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"

namespace sky {

class Completed_Text_Script;
class PlayerController;
class SoundManager;
class StartCanvasButtonScript;

struct BallControllerDesc {
  float minX = 0.0f;
  float maxX = 0.0f;
  float speed = 0.5f;
  GameObject* ps_01 = nullptr;  // burst templates by "game_theme" 0, 1, 2; kept inactive
  GameObject* ps_02 = nullptr;
  GameObject* ps_03 = nullptr;
};

// What both controllers carry: the sideways range, the drag gain, the burst templates and the objects
// their contact handlers call.
struct BallController {
  explicit BallController(const BallControllerDesc& desc);

  float minX;
  float maxX;
  float speed;
  glm::vec2 ScreenWidth{0.0f};
  Ref<GameObject> ps_01;
  Ref<GameObject> ps_02;
  Ref<GameObject> ps_03;
  Ref<PlayerController> playerController;
  Ref<SoundManager> soundManager;
  Ref<StartCanvasButtonScript> startCanvasButtonScript;
};

class MyTochLeftScript final : public ComponentOf<MyTochLeftScript>, public BallController {
 public:
  explicit MyTochLeftScript(BallControllerDesc desc = {});

  Ref<Completed_Text_Script> completed_Text_Script;

  // The lookups the contact handler needs.
  void start() override;
  // Clamp, then touch steering while the run is live and started.
  void update() override;
  // Obstacle, finish, vibration.
  void on_collision_enter(GameObject& other) override;
  // "nowatch" and "longpath" zones.
  void on_trigger_enter(GameObject& other) override;

  // Raises the stored level by one (no wait, despite the name), owing the level's gems in the same write.
  void WaitAndChange();
};

class MyTochRightScript final : public ComponentOf<MyTochRightScript>, public BallController {
 public:
  static constexpr int& value = run_state.first_finger_half;

  explicit MyTochRightScript(BallControllerDesc desc = {});

  Ref<GameObject> Player_Left;

  // Finds the left ball and what the contact handler needs, then resets `value`.
  void start() override;
  // Level with the left ball, clamp, then touch steering while the run is live and started.
  void update() override;
  // Obstacle and vibration; the right ball never wins the level.
  void on_collision_enter(GameObject& other) override;
  // "nowatch" and "longpath" zones.
  void on_trigger_enter(GameObject& other) override;
};

}  // namespace sky
