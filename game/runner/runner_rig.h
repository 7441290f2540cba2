#pragma once
// `PlayerController`, on the runner rig "Player": holds the start gate (the rig waits and the hand hint
// shows until the first steering input), then moves the rig forward every frame and steers the two balls
// sideways by keys (A and D for the left ball, the arrows for the right one) and by the joystick's action
// map. It ends the run when a ball falls below the fall height, and plays the rig's win animation.
// It does not clamp the balls (their own controllers do) and does not steer by touch.
// Names the run flag `isHandTouched` (state/run_state.h). Library: sky_runner.
#include <memory>

#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"
#include "platform/input/player_input_actions.h"
#include "platform/ui/animator.h"

namespace sky {

class StartCanvasButtonScript;
class Level_ProgressScript;

struct PlayerControllerDesc {
  GameObject* Player_Left = nullptr;
  GameObject* Player_Right = nullptr;
  float sideSpeed = 4.5f;
  float forwSpeed = 6.0f;
  GameObject* HowToCanvas = nullptr;  // kept when there is no "UI" to look "HandTouchCanvas" up through
};

class PlayerController final : public ComponentOf<PlayerController> {
 public:
  static constexpr bool& isHandTouched = run_state.isHandTouched;

  explicit PlayerController(PlayerControllerDesc desc = {});
  // A copy takes the scene-set fields; it builds its own action map when it wakes.
  PlayerController(const PlayerController& other);
  ~PlayerController() override;

  Ref<GameObject> Player_Left;
  Ref<GameObject> Player_Right;
  float sideSpeed;
  float forwSpeed;
  Ref<StartCanvasButtonScript> startCanvasButtonScript;
  Ref<Level_ProgressScript> level_ProgressScript;
  Ref<GameObject> HowToCanvas;
  int player_01_values = 0;
  int player_02_values = 0;
  std::unique_ptr<PlayerInputActions> inputActions;
  Ref<Animator> playerWinAnimator;

  // Builds the joystick action map and subscribes to its four actions.
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  // Finds the UI root, the progress bar and the hand hint; zeroes the bar; the gate closes.
  void start() override;
  // Keeps the panels closed, moves and steers while running, opens the gate, checks for falls.
  void update() override;

  // Switches the rig's animator on.
  void PlayWinAnimation();
  // Opens the gate as a first input would.
  void HandTouchCanavas();
  void Player_01_Left_Action();
  void Player_01_Right_Action();
  void Player_01_Cancel_Action();
  void Player_02_Left_Action();
  void Player_02_Right_Action();
  void Player_02_Cancel_Action();
};

}  // namespace sky
