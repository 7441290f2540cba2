// The runner rig: the start gate, forward motion, key steering and the fall check.
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/scenes/level_scene.h"
#include "game/state/level_rules.h"
#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

// At 60 frames a second this is 0.1 forward per frame, and the side speed below is 0.075 sideways
// per frame.
constexpr float k_forw = 6.0f;
constexpr float k_side = 4.5f;

// A hand-built rig without the physics system, so ball velocities and positions change only
// through game code or the test itself. The constructor runs one frame, so every test starts with
// a controller that has already been through its first update and with the gate still closed.
class RigTest : public RunnerTest {
 protected:
  RigTest() {
    bring_up_ui();
    // The controller's description has no pointer to the hint, so the object must exist under this
    // exact name.
    hint = &world.create({.name = "HandTouchCanvas"});
    rig = &world.create({.name = "Player"});
    left = &world.create({.name = "PLayer_Left", .parent = rig, .position = {-1.2f, 0.9f, 0.0f}});
    right = &world.create({.name = "PLayer_Right", .parent = rig, .position = {1.2f, 0.9f, 0.0f}});
    // The downward speed is there to be removed: holding a ball sets its velocity to zero, which
    // would not show on a body that was already at rest.
    left->add<RigidBody>().set_velocity({0.0f, -1.0f, 0.0f});
    right->add<RigidBody>().set_velocity({0.0f, -1.0f, 0.0f});
    controller = &rig->add<PlayerController>(PlayerControllerDesc{
        .Player_Left = left, .Player_Right = right, .sideSpeed = k_side, .forwSpeed = k_forw});
    frames(1);
  }

  GameObject* hint = nullptr;
  GameObject* rig = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  PlayerController* controller = nullptr;
};

// Two balls never touch: steered inward they stop on their inner limits apart, and a revived pair, put
// at -0.3 and 0.3, is set on those limits by the balls' own clamp in its first frame and then stays
// where it is until a steering input.
class BallsApartTest : public RunnerPhysicsTest {
 protected:
  BallsApartTest() {
    bring_up_ui();
    // Builds the real level scene from the small in-memory level, so these tests run the full ball
    // setup and physics without reading a level file.
    world.scenes().add(1, [](World& w) { build_level_scene(w, small_level()); });
    world.load_scene(1);
    frames(1);
  }
  GameObject& ball(const char* name) { return *world.find(name); }
  // Distance between the centres, right minus left. It is signed, so it would turn negative if the
  // balls changed places.
  float gap() const {
    return world.find("PLayer_Right")->position().x - world.find("PLayer_Left")->position().x;
  }
  // Two radii of the left ball; both balls are taken to be the same size. The balls overlap once
  // `gap()` falls below this.
  float width() { return 2.0f * ball("PLayer_Left").get<SphereCollider>()->radius(); }
};

TEST_F(BallsApartTest, SteeredInwardTheyStopApartOnTheirInnerLimits) {
  // Each ball is steered towards the middle: D moves the left ball right and the left arrow moves
  // the right ball left. Neither key is released, so both keep pushing for the whole half second
  // and the limit has to hold against them.
  input.inject_key(Key::D, true);
  input.inject_key(Key::Left, true);
  run_for(0.5);
  EXPECT_FLOAT_EQ(ball("PLayer_Left").position().x, -k_lane_inner);
  EXPECT_FLOAT_EQ(ball("PLayer_Right").position().x, k_lane_inner);
  EXPECT_GT(gap(), width()) << "the balls overlap";
}

TEST_F(BallsApartTest, ARevivedPairStandsApartFromItsFirstFrameAndMovesOnlyWhenSteered) {
  for (GameObject* b : {&ball("PLayer_Left"), &ball("PLayer_Right")}) {
    const glm::vec3 p = b->position();
    b->set_position({b->name() == "PLayer_Left" ? -k_revive_x : k_revive_x, p.y, p.z});
  }
  frames(1);
  // Checked after a single frame, because a pair left overlapping for longer would be pushed apart
  // by the physics instead of by the clamp.
  EXPECT_GT(gap(), width()) << "the balls overlap after the first frame";
  EXPECT_FLOAT_EQ(ball("PLayer_Left").position().x, -k_lane_inner);
  run_for(1.0);
  EXPECT_FLOAT_EQ(ball("PLayer_Left").position().x, -k_lane_inner) << "nothing moves a ball without input";
  EXPECT_FLOAT_EQ(ball("PLayer_Right").position().x, k_lane_inner);
}

// `prepare` sets up a state that must not open the gate, such as a finger lying still, and three
// frames confirm that. `give` is the input on trial, and the very next frame decides.
struct StartCase {
  const char* name;
  void (*prepare)(Input&);  // before the waiting frames, or null
  void (*give)(Input&, PlayerController&);
  bool starts;
};

class RigStart : public RigTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RigStart, OnlyASteeringInputOpensTheGateAndItsFrameMovesNothing) {
  if (GetParam().prepare) GetParam().prepare(input);
  frames(3);
  EXPECT_FALSE(PlayerController::isHandTouched);
  EXPECT_TRUE(hint->active_self());
  EXPECT_EQ(rig->position().z, 0.0f);

  GetParam().give(input, *controller);
  frames(1);
  EXPECT_EQ(PlayerController::isHandTouched, GetParam().starts);
  EXPECT_EQ(hint->active_self(), !GetParam().starts);
  EXPECT_EQ(rig->position().z, 0.0f) << "the frame that starts the run moves nothing";
  if (!GetParam().starts) return;

  // Motion begins one frame after the gate opens: 6 / 60 = 0.1 units along z.
  frames(1);
  EXPECT_NEAR(rig->position().z, k_forw * k_dt, 1e-5f);
}

// The two touch cases start alike and differ only in the 30 pixel move, so the move is what opens
// the gate. The gamepad case calls the controller directly, because its buttons arrive as actions
// and not through `Input`.
INSTANTIATE_TEST_SUITE_P(
    Runner, RigStart,
    ::testing::Values(
        StartCase{"key_d", nullptr, [](Input& in, PlayerController&) { in.inject_key(Key::D, true); }, true},
        StartCase{"resting_touch", [](Input& in) { in.inject_touch_down(0, 300, 900); },
                  [](Input&, PlayerController&) {}, false},
        StartCase{"moving_touch", [](Input& in) { in.inject_touch_down(0, 300, 900); },
                  [](Input& in, PlayerController&) { in.inject_touch_move(0, 330, 900); }, true},
        StartCase{"gamepad_player_2", nullptr,
                  [](Input&, PlayerController& c) { c.Player_02_Right_Action(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A quick first swipe lands and moves between the same two frames; its move still opens the gate, a frame
// later, and that frame moves nothing either.
TEST_F(RigTest, ATouchThatMovesAsItLandsOpensTheGate) {
  input.inject_touch_down(0, 300, 900);
  input.inject_touch_move(0, 360, 900);
  frames(1);
  EXPECT_FALSE(PlayerController::isHandTouched) << "a touch shows no movement in the frame it lands";
  frames(1);
  EXPECT_TRUE(PlayerController::isHandTouched);
  EXPECT_FALSE(hint->active_self());
  EXPECT_EQ(rig->position().z, 0.0f);
}

TEST_F(RigTest, SecondFingerMovingWhileTheFirstRestsDoesNotStart) {
  input.inject_touch_down(0, 300, 900);
  frames(1);
  input.inject_touch_down(1, 800, 900);
  // The second finger gets a frame to land before it moves. A touch shows no movement in its
  // landing frame, so without this the move would appear one frame after the check and the test
  // would pass without proving anything.
  frames(1);
  input.inject_touch_move(1, 850, 900);
  frames(1);
  EXPECT_FALSE(PlayerController::isHandTouched);
}

struct SteerCase {
  const char* name;
  std::vector<Key> keys;
  float left_dx;  // in units of sideSpeed x frame time
  float right_dx;
};

class RigSteer : public RigTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(RigSteer, KeysSteerTheirBallAndTheLeftKeyWinsATie) {
  // Opens the gate directly. The frame that opens it by a key moves nothing, which would upset the
  // measured step.
  controller->HandTouchCanavas();
  for (Key key : GetParam().keys) input.inject_key(key, true);
  frames(1);
  // Positions are taken after the keys have been down for one frame, so exactly one steady frame
  // is measured: 4.5 / 60 = 0.075 units for a value of 1.
  const float x0 = left->position().x, x1 = right->position().x;
  frames(1);
  const float step = k_side * static_cast<float>(k_dt);
  EXPECT_NEAR(left->position().x - x0, GetParam().left_dx * step, 1e-5f);
  EXPECT_NEAR(right->position().x - x1, GetParam().right_dx * step, 1e-5f);
}

// A and D steer the left ball and the arrows the right one. When both keys of a ball are down, the
// one that steers left wins, giving -1 and not 0. The last case steers both balls at once in
// opposite directions, outward.
INSTANTIATE_TEST_SUITE_P(Runner, RigSteer,
                         ::testing::Values(SteerCase{"a_and_d", {Key::A, Key::D}, -1.0f, 0.0f},
                                           SteerCase{"d", {Key::D}, 1.0f, 0.0f},
                                           SteerCase{"left_and_right", {Key::Left, Key::Right}, 0.0f, -1.0f},
                                           SteerCase{"right_arrow_and_a", {Key::Right, Key::A}, -1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The later press replaces the earlier one, leaving 2 for right. The cancel action does not say
// which button was let go, so one release brings the value to 0 even if the other button is still
// down.
TEST_F(RigTest, GamepadReleaseOfEitherButtonStopsTheBall) {
  controller->Player_01_Left_Action();
  controller->Player_01_Right_Action();
  EXPECT_EQ(controller->player_01_values, 2);
  controller->Player_01_Cancel_Action();
  EXPECT_EQ(controller->player_01_values, 0);
}

// `held` means a velocity of zero and gravity off. It is separate from `lost` because a ball that
// falls after the finish is held without ending the run.
struct FallCase {
  const char* name;
  float y;
  bool complete;
  bool lost;
  bool held;
};

class RigFall : public RigTest, public ::testing::WithParamInterface<FallCase> {};

// No steering input is given, so the fall check works with the start gate still closed. Only the
// right ball is lowered, yet both must be held.
TEST_P(RigFall, BelowMinusFiveEndsTheRunUnlessWonAndHoldsBothBalls) {
  frames(1);
  PlayerFollower::isGameComplete = GetParam().complete;
  right->set_position({1.2f, GetParam().y, 0.0f});
  frames(1);
  EXPECT_EQ(PlayerFollower::isGameOver, GetParam().lost);
  EXPECT_EQ(shown("Game_Over_Panle"), GetParam().lost);
  for (GameObject* ball : {left, right}) {
    const RigidBody& body = *ball->get<RigidBody>();
    // With no physics system running, the velocity keeps its starting -1 unless the controller
    // clears it, so comparing with exact zero is reliable.
    EXPECT_EQ(body.velocity() == glm::vec3(0.0f), GetParam().held) << ball->name();
    EXPECT_EQ(body.use_gravity(), !GetParam().held) << ball->name();
  }
}

// The limit is strict: a ball at exactly -5 is still in play, and at -5.01 the run is over. At -6
// with the level already complete, the game over panel stays closed.
INSTANTIATE_TEST_SUITE_P(Runner, RigFall,
                         ::testing::Values(FallCase{"at_minus_5", -5.0f, false, false, false},
                                           FallCase{"at_minus_5_01", -5.01f, false, true, true},
                                           FallCase{"after_the_finish", -6.0f, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigTest, WhileTheRunIsLiveTheOutcomeAndStartPanelsStayClosed) {
  // `bring_up_ui()` creates this panel open, so it was closed by the single frame run in the
  // constructor.
  EXPECT_FALSE(shown("Start_Panle"));
  // The panel is inactive, so `find_any` is needed to reach it. Opening it by hand in a live run
  // lasts only until the next frame, when it is closed again.
  world.find_any("Game_Over_Panle")->set_active(true);
  frames(1);
  EXPECT_FALSE(shown("Game_Over_Panle"));
  // The flag is set before the panel is opened again; now the same frame must leave it open.
  PlayerFollower::isGameOver = true;
  world.find_any("Game_Over_Panle")->set_active(true);
  frames(1);
  EXPECT_TRUE(shown("Game_Over_Panle"));
  EXPECT_FALSE(hint->active_self()) << "the hint hides once the run is over";
}

}  // namespace
}  // namespace sky::test
