// The autopilot's steering on small levels built by the real level scene, with real physics and the
// keys going through the input as a player's do: each level asks one thing of the planner (go round a
// block, keep to a bridge, time a shuttle or a spinner, trust a gate to open, take a gem line), and the
// level must be won with a safe plan for both balls in every frame.
#include <functional>
#include <string>

#include "app/bot.h"
#include "app/bot_planner.h"
#include "game/gems/run_gem_counters.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/scenes/level_scene.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

constexpr float k_finish_z = 50.0f;

LevelData open_level() {
  LevelData level = small_level();
  level.length = k_finish_z;
  level.finish = {.position = {-1.2f, 0.5f, k_finish_z}, .size = {2.0f, 0.1f, 1.0f}};
  level.tunables.forwSpeed = 7.0f;
  level.track = {{.position = {0.0f, 0.2f, 30.0f}, .size = {5.2f, 0.5f, 80.0f}}};
  return level;
}

Obstacle block(float x, float z, float width) {
  return {.position = {x, 0.95f, z}, .size = {width, 1.0f, 0.8f}};
}

struct SteeringCase {
  const char* id;  // the test's name
  std::function<void(LevelData&)> lay_out;
  int gems = 0;  // the gems the run must take: all there are
};

const SteeringCase k_cases[] = {
    {"BlockAcrossMostOfEachLane",
     [](LevelData& l) {
       l.obstacles = {block(-1.9f, 18.0f, 1.4f), block(1.9f, 26.0f, 1.4f)};
     }},
    {"BridgesOverAGap",
     [](LevelData& l) {
       l.track = {{.position = {0.0f, 0.2f, 5.0f}, .size = {5.2f, 0.5f, 30.0f}},
                  {.position = {-1.6f, 0.2f, 25.0f}, .size = {0.8f, 0.5f, 10.0f}},
                  {.position = {1.6f, 0.2f, 25.0f}, .size = {0.8f, 0.5f, 10.0f}},
                  {.position = {0.0f, 0.2f, 55.0f}, .size = {5.2f, 0.5f, 50.0f}}};
     }},
    // Each sweep covers the whole range, so only the glide tells where the way is; fast enough that
    // steering by where a shuttle stands now meets it, slow enough that one end of the range stays free
    // for a whole pass, whenever the ball arrives.
    {"ShuttlesSweepingTheWholeLeftRange",
     [](LevelData& l) {
       l.tunables.forwSpeed = 10.0f;
       const float starts[] = {0.1f, 0.45f, 0.8f};
       for (int i = 0; i < 3; ++i) {
         const float z = 20.0f + 10.0f * static_cast<float>(i);
         l.obstacles.push_back({.kind = ObstacleKind::shuttle,
                                .position = {-2.4f + 1.8f * starts[i], 0.95f, z},
                                .size = {0.3f, 1.0f, 0.8f},
                                .from = {-2.4f, 0.95f, z},
                                .to = {-0.6f, 0.95f, z},
                                .speed = 1.8f});
       }
     }},
    {"SpinnersWhoseDiscsCoverBothLanes",
     [](LevelData& l) {
       for (float x : {-1.2f, 1.2f})
         l.obstacles.push_back({.kind = ObstacleKind::spinner,
                                .position = {x, 1.6f, 22.0f},
                                .size = {2.4f, 0.25f, 0.3f},
                                .speed = 120.0f,
                                .angle = x < 0.0f ? 30.0f : 100.0f});
     }},
    {"GateAcrossTheTrackOpensAtItsZone",
     [](LevelData& l) {
       l.zones = {{.kind = ZoneKind::longpath,
                   .box = {.position = {0.0f, 0.5f, 20.0f}, .size = {5.2f, 2.0f, 1.0f}},
                   .enemy = Box{.position = {0.0f, 0.75f, 26.0f}, .size = {5.2f, 1.2f, 0.5f}}}};
     }},
    {"GemLineOffTheBallsWay",
     [](LevelData& l) {
       for (int i = 0; i < 9; ++i)
         l.gems.push_back({.position = {-0.6f, 0.9f, 12.0f + static_cast<float>(i)}});
     },
     9},
};

void PrintTo(const SteeringCase& c, std::ostream* out) {
  *out << c.id;
}

class BotSteeringTest : public RunnerPhysicsTest, public ::testing::WithParamInterface<SteeringCase> {
 protected:
  BotSteeringTest() { bring_up_ui(); }
};

TEST_P(BotSteeringTest, WinsTheLevelWithASafePlanAllTheWay) {
  LevelData level = open_level();
  GetParam().lay_out(level);
  world.scenes().add(1, [level](World& w) { build_level_scene(w, level); });
  ASSERT_TRUE(world.load_scene(1));
  frames(1);

  BotSteering steering(world, input);
  CourseReader reader;
  Planner planner;
  int unsafe_frames = 0;
  for (int frame = 0; frame < 60 * 20 && !PlayerFollower::isGameComplete && !PlayerFollower::isGameOver;
       ++frame) {
    if (auto course = reader.read(world, PlanSettings{}.horizon_seconds);
        course && PlayerController::isHandTouched) {
      const BallPlans& plans = planner.plan(*course);
      unsafe_frames += !plans.left.safe || !plans.right.safe;
    }
    steering.before_frame();
    frames(1);
  }
  EXPECT_TRUE(PlayerFollower::isGameComplete);
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_EQ(unsafe_frames, 0) << "frames in which a ball had no safe path";
  EXPECT_EQ(PointScript::collected_coins, GetParam().gems);
}

INSTANTIATE_TEST_SUITE_P(SmallLevels, BotSteeringTest, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<SteeringCase>& info) { return info.param.id; });

// The planner works on a grid of 1/60 s: at a higher frame rate it plans no more often (its keys hold
// through the grid step's frames), at a lower one once a frame; either way it wins with every gem.
struct FrameRateCase {
  int frames_a_second;
  int plans_a_second;
};

class BotGridTest : public RunnerPhysicsTest, public ::testing::WithParamInterface<FrameRateCase> {
 protected:
  BotGridTest() { bring_up_ui(); }
};

TEST_P(BotGridTest, PlansOnTheGridAndWinsWithEveryGem) {
  LevelData level = open_level();
  level.obstacles = {block(-1.9f, 18.0f, 1.4f), block(1.9f, 26.0f, 1.4f)};
  for (int i = 0; i < 9; ++i)
    level.gems.push_back({.position = {-0.6f, 0.9f, 32.0f + static_cast<float>(i)}});
  world.scenes().add(1, [level](World& w) { build_level_scene(w, level); });
  ASSERT_TRUE(world.load_scene(1));
  frames(1);

  const double dt = 1.0 / GetParam().frames_a_second;
  BotSteering steering(world, input);
  steering.before_frame();  // the first key opens the gate
  frames(1, dt);
  const double started = world.time();
  const int plans_before = steering.plans();
  while (world.time() - started < 20.0 && !PlayerFollower::isGameComplete && !PlayerFollower::isGameOver) {
    steering.before_frame();
    frames(1, dt);
  }
  EXPECT_TRUE(PlayerFollower::isGameComplete);
  EXPECT_EQ(PointScript::collected_coins, 9);
  const double seconds = world.time() - started;
  EXPECT_NEAR(steering.plans() - plans_before, GetParam().plans_a_second * seconds, 1.5)
      << "over " << seconds << " s at " << GetParam().frames_a_second << " frames a second";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BotGridTest,
                         ::testing::Values(FrameRateCase{30, 30}, FrameRateCase{60, 60},
                                           FrameRateCase{90, 60}, FrameRateCase{144, 60},
                                           FrameRateCase{240, 60}),
                         [](const auto& info) { return std::to_string(info.param.frames_a_second) + "fps"; });

}  // namespace
}  // namespace sky::test
