// Touch steering of the two balls: which finger steers which ball, the shared `value`, the clamp and the
// right ball keeping level with the left one.
#include <functional>

#include "game/runner/ball_controllers.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

// Screen 1080 wide: the halves split at 540.
constexpr float k_left_x = 200.0f;
// Lies in the right half, as 200 lies in the left, and both are far enough from 540 that the short
// drags below don't cross it.
constexpr float k_right_x = 800.0f;
constexpr float k_y = 1000.0f;
constexpr double k_frame = 0.02;
constexpr float k_gain = 10.0f;

// Sets up both balls with their touch controllers under one rig, so that injected touches go the
// whole way from Input to a change in x. The PlayerController takes part as well: it owns the gate
// flag that lets touches move a ball, and tests that are not about the gate set the flag directly.
// MyTochRightScript::value is static and therefore shared by every controller in the world, so a
// test that checks it has to know which of them ran.
class SteeringTest : public RunnerTest {
 protected:
  SteeringTest() {
    bring_up_ui();
    GameObject& rig = world.create({.name = "Player"});
    left = &world.create({.name = "PLayer_Left", .parent = &rig, .position = {-1.0f, 0.9f, 0.0f}});
    right = &world.create({.name = "PLayer_Right", .parent = &rig, .position = {1.0f, 0.9f, 0.0f}});
    rig.add<PlayerController>(PlayerControllerDesc{.Player_Left = left, .Player_Right = right});
    // Wide limits, so a move shows whole before any clamp.
    left->add<MyTochLeftScript>(BallControllerDesc{.minX = -1000.0f, .maxX = 1000.0f, .speed = k_gain});
    right->add<MyTochRightScript>(BallControllerDesc{.minX = -1000.0f, .maxX = 1000.0f, .speed = k_gain});
    // Lets the controllers start before a test injects input or changes their limits.
    frames(1, k_frame);
  }

  void frame() { frames(1, k_frame); }

  GameObject* left = nullptr;
  GameObject* right = nullptr;
};

using Step = std::function<void(Input&)>;

// The steps are std::function objects because the builders below capture a finger id and a
// position.
struct TouchCase {
  const char* name;
  std::vector<Step> before;  // one frame after each
  Step last;                 // the measured frame
  float left_dx;             // pixels of drag that the ball follows
  float right_dx;
};

// Captures by value, since the step runs long after this call has returned.
Step down(int id, float x) {
  return [=](Input& in) { in.inject_touch_down(id, x, k_y); };
}
Step move(int id, float x) {
  return [=](Input& in) { in.inject_touch_move(id, x, k_y); };
}
Step up(int id) {
  return [=](Input& in) { in.inject_touch_up(id); };
}
// Puts two events into the same frame, which running the steps one after another would not do.
Step both(Step a, Step b) {
  return [=](Input& in) {
    a(in);
    b(in);
  };
}
Step nothing() {
  return [](Input&) {};
}

void PrintTo(const TouchCase& c, std::ostream* os) {
  *os << c.name;
}

class TouchTable : public SteeringTest, public ::testing::WithParamInterface<TouchCase> {};

// Each preparing step gets its own frame, so finger order and half changes are seen one at a time.
// Only the movement of the last frame is measured.
TEST_P(TouchTable, EachBallFollowsItsFingerOnlyOnItsOwnHalf) {
  PlayerController::isHandTouched = true;
  for (const Step& step : GetParam().before) {
    step(input);
    frame();
  }
  const float x0 = left->position().x, x1 = right->position().x;
  GetParam().last(input);
  frame();
  // A pixel is worth 10 / 60 * 540 / 1080, about 0.083, so a 20 pixel drag moves the ball about
  // 1.67. Frame time plays no part in it.
  const float per_pixel = k_gain / 60.0f * 540.0f / 1080.0f;
  EXPECT_NEAR(left->position().x - x0, GetParam().left_dx * per_pixel, 1e-4f);
  EXPECT_NEAR(right->position().x - x1, GetParam().right_dx * per_pixel, 1e-4f);
}

// The rows of the first finger's side and the second finger's, then the re-grips: a thumb lifted and put
// down again (a new id, as phones give, or the same id) steers its ball at once, whatever the other thumb
// does. Re-gripped thumbs land 100 pixels from where they were lifted, so a move that measured from the
// old place would show. Fingers 0 and 1 are the left and right thumbs unless a row says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Runner, TouchTable,
    ::testing::Values(
        TouchCase{"one_left_finger", {down(0, k_left_x)}, move(0, k_left_x + 20), 20, 0},
        TouchCase{"left_then_right",
                  {down(0, k_left_x), down(1, k_right_x)},
                  both(move(0, k_left_x + 10), move(1, k_right_x + 10)),
                  10,
                  10},
        TouchCase{"right_then_left",
                  {down(0, k_right_x), down(1, k_left_x)},
                  both(move(0, k_right_x + 10), move(1, k_left_x + 10)),
                  10,
                  10},
        TouchCase{"left_lifted_right_stays",
                  {down(0, k_left_x), down(1, k_right_x), up(0)},
                  move(1, k_right_x - 15),
                  0,
                  -15},
        // Once the fault of the first side's rule: the first finger had crossed to the right half and the
        // second landed on the left, and neither ball moved until every finger was lifted.
        TouchCase{"first_finger_crossed_then_second_on_the_left",
                  {down(0, k_left_x), move(0, k_right_x), down(1, k_left_x)},
                  both(move(0, k_right_x + 10), move(1, k_left_x + 10)),
                  10,
                  10},
        TouchCase{"resting_finger", {down(0, k_left_x)}, nothing(), 0, 0},
        TouchCase{
            "single_finger_crosses_the_middle", {down(0, k_left_x), move(0, 560.0f)}, move(0, 600.0f), 0, 40},
        TouchCase{"both_fingers_on_the_left_the_first_steers",
                  {down(0, k_left_x), down(1, k_left_x + 100)},
                  both(move(0, k_left_x + 10), move(1, k_left_x + 130)),
                  10,
                  0},
        TouchCase{"both_fingers_on_the_left_the_second_alone_moving_steers_nothing",
                  {down(0, k_left_x), down(1, k_left_x + 100)},
                  move(1, k_left_x + 130),
                  0,
                  0},
        TouchCase{"left_thumb_strays_over_the_middle_while_the_right_thumb_steers",
                  {down(0, k_left_x), down(1, k_right_x), move(0, 600.0f)},
                  both(move(0, 630.0f), move(1, k_right_x + 10)),
                  0,
                  10},
        TouchCase{"left_regripped_new_id_right_resting",
                  {down(0, k_left_x), down(1, k_right_x), up(0), down(2, k_left_x + 100)},
                  move(2, k_left_x + 110),
                  10,
                  0},
        TouchCase{"left_regripped_new_id_right_moving",
                  {down(0, k_left_x), down(1, k_right_x), up(0), down(2, k_left_x + 100)},
                  both(move(2, k_left_x + 110), move(1, k_right_x - 10)),
                  10,
                  -10},
        TouchCase{"left_regripped_same_id_right_resting",
                  {down(0, k_left_x), down(1, k_right_x), up(0), down(0, k_left_x + 100)},
                  move(0, k_left_x + 101),
                  1,
                  0},
        TouchCase{"left_regripped_same_id_right_moving",
                  {down(0, k_left_x), down(1, k_right_x), up(0), down(0, k_left_x + 100)},
                  both(move(0, k_left_x + 110), move(1, k_right_x + 10)),
                  10,
                  10},
        TouchCase{"left_regripped_same_id_between_two_frames",
                  {down(0, k_left_x), down(1, k_right_x), both(up(0), down(0, k_left_x + 100))},
                  both(move(0, k_left_x + 101), move(1, k_right_x + 10)),
                  1,
                  10},
        TouchCase{"right_regripped_new_id_left_resting",
                  {down(0, k_left_x), down(1, k_right_x), up(1), down(2, k_right_x - 100)},
                  move(2, k_right_x - 110),
                  0,
                  -10},
        TouchCase{"right_regripped_same_id_left_moving",
                  {down(0, k_left_x), down(1, k_right_x), up(1), down(1, k_right_x - 100)},
                  both(move(0, k_left_x + 10), move(1, k_right_x - 110)),
                  10,
                  -10},
        TouchCase{"right_thumb_first_right_regripped_new_id_left_moving",
                  {down(0, k_right_x), down(1, k_left_x), up(0), down(2, k_right_x - 100)},
                  both(move(2, k_right_x - 110), move(1, k_left_x + 10)),
                  10,
                  -10},
        TouchCase{"right_thumb_first_left_regripped_same_id_right_resting",
                  {down(0, k_right_x), down(1, k_left_x), up(1), down(1, k_left_x + 100)},
                  move(1, k_left_x + 110),
                  10,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// A drag moves the ball by the finger's movement, whatever the frame rate: a finger sliding 40 pixels
// in one second on a 540-wide screen with the levels' gain of 0.5 moves the ball 1/3 at every rate.
struct RateCase {
  int fps;
};

class DragRateTable : public SteeringTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(DragRateTable, TheSameDragMovesTheBallAsFarAtEveryFrameRate) {
  // At 540 wide a pixel is worth 0.5 / 60 * 540 / 540 = 1/120, so 40 pixels come to 1/3.
  input.set_screen_size(540, 960);
  left->get<MyTochLeftScript>()->speed = 0.5f;
  PlayerController::isHandTouched = true;
  const int fps = GetParam().fps;
  const double dt = 1.0 / fps;
  input.inject_touch_down(0, 100.0f, k_y);
  frames(1, dt);
  const float x0 = left->position().x;
  // Each position is worked out from the start and not added up, so the last move lands on 140 at
  // every rate. That is still left of the middle at 270, so the left ball follows throughout.
  for (int i = 1; i <= fps; ++i) {
    input.inject_touch_move(0, 100.0f + 40.0f * static_cast<float>(i) / static_cast<float>(fps), k_y);
    frames(1, dt);
  }
  EXPECT_NEAR(left->position().x - x0, 1.0f / 3.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Runner, DragRateTable, ::testing::Values(RateCase{30}, RateCase{60}, RateCase{120}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "_fps"; });

TEST_F(SteeringTest, TheSameShareOfTheScreenWidthMovesTheBallAsFarOnEveryScreen) {
  PlayerController::isHandTouched = true;
  float moved[2] = {};
  const int widths[2] = {540, 1080};
  for (int i = 0; i < 2; ++i) {
    const float w = static_cast<float>(widths[i]);
    // A tenth of the width is 54 pixels on the narrow screen and 108 on the wide one. With the
    // gain of 10 both come to a move of 9, as the value of a pixel halves when the width doubles.
    input.set_screen_size(widths[i], widths[i] * 16 / 9);
    input.inject_touch_down(0, 0.1f * w, k_y);
    frame();
    const float x0 = left->position().x;
    input.inject_touch_move(0, 0.2f * w, k_y);  // a tenth of the width, on the left half
    frame();
    moved[i] = left->position().x - x0;
    // Lifts the finger and runs a frame, so the next screen size starts with a fresh touch.
    input.inject_touch_up(0);
    frame();
  }
  // Two balls that never moved would also agree, so the first move has to be above zero.
  EXPECT_GT(moved[0], 0.0f);
  EXPECT_NEAR(moved[0], moved[1], 1e-4f);
}

TEST_F(SteeringTest, BeforeTheFirstInputTouchesMoveNothingButClampAndLevelKeepingRun) {
  // A moving finger would otherwise open the gate and turn this into a test of steering.
  world.find("Player")->get<PlayerController>()->set_enabled(false);  // nothing opens the gate
  auto& l = *left->get<MyTochLeftScript>();
  auto& r = *right->get<MyTochRightScript>();
  // Narrows the limits after the controllers have started; the next frame must already respect
  // them.
  l.minX = -2.1f, l.maxX = -0.3f;
  r.minX = 0.3f, r.maxX = 2.1f;
  // Both balls start outside their ranges and at different z. One frame should bring x to -2.1 and
  // 2.1 and the right ball's z from 3 to the left one's 12.
  left->set_position({-5.0f, 0.9f, 12.0f});
  right->set_position({9.0f, 0.9f, 3.0f});
  frame();
  EXPECT_FLOAT_EQ(left->position().x, -2.1f);
  EXPECT_FLOAT_EQ(right->position().x, 2.1f);
  EXPECT_FLOAT_EQ(right->position().z, 12.0f);

  input.inject_touch_down(0, k_right_x, k_y);
  frame();
  // The finger goes from 800 to 700, staying in the right half. The right ball sits at its outer
  // limit, so a move to the left would not be hidden by the clamp.
  input.inject_touch_move(0, k_right_x - 100.0f, k_y);
  frame();
  EXPECT_FLOAT_EQ(right->position().x, 2.1f);
  EXPECT_EQ(MyTochRightScript::value, 0);
}

TEST_F(SteeringTest, ValueIsResetAtARightBallStartAndByALiveFrameWithoutTouchOnly) {
  // A new right ball starts: back to undecided.
  MyTochRightScript::value = 2;
  GameObject& other = world.create({.name = "OtherRight"});
  other.add<MyTochRightScript>();
  // The run has not started, so the reset must come from the new ball starting and not from a live
  // frame.
  frame();
  EXPECT_EQ(MyTochRightScript::value, 0);
  world.destroy(other);

  PlayerController::isHandTouched = true;
  MyTochRightScript::value = 2;
  // No finger is down, so only the ended run stands between this frame and a reset.
  PlayerFollower::isGameOver = true;
  frame();
  EXPECT_EQ(MyTochRightScript::value, 2) << "the end of a run does not reset it";

  PlayerFollower::isGameOver = false;
  // With the right ball inactive, the left controller alone sees this live frame without touch.
  right->set_active(false);
  frame();
  EXPECT_EQ(MyTochRightScript::value, 2) << "the left controller never resets it";

  right->set_active(true);
  frame();
  EXPECT_EQ(MyTochRightScript::value, 0) << "a live frame with no touch";
}

TEST_F(SteeringTest, ARightBallWhoseLookupsFailKeepsValue) {
  // Takes away an object that the right ball looks up when it starts. The gate is closed too, so
  // no live frame can reset the value in its place.
  world.destroy(*world.find("SoundManager"));
  frame();
  MyTochRightScript::value = 1;
  world.create({.name = "OtherRight"}).add<MyTochRightScript>();
  frame();
  EXPECT_EQ(MyTochRightScript::value, 1);
}

TEST_F(SteeringTest, HalfWidthRoundsTheScreenWidthDown) {
  // Half of 1081 is 540.5, and both controllers must hold exactly 540.
  input.set_screen_size(1081, 1920);
  frame();
  EXPECT_EQ(left->get<MyTochLeftScript>()->ScreenWidth.x, 540.0f);
  EXPECT_EQ(right->get<MyTochRightScript>()->ScreenWidth.x, 540.0f);
}

}  // namespace
}  // namespace sky::test
