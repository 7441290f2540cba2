// Gem pickups and the run's counters: only balls collect, where the pop goes off, what is counted.
#include "game/gems/gem_pickup.h"
#include "game/gems/run_gem_counters.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

// One run of the pickup test. `vibrations` is the exact list of calls `CountingVibrator` must have
// recorded, so an empty list means the vibrator was not touched at all. The cases show that a
// stored setting of 0 leaves vibration on and 1 turns it off.
struct PickupCase {
  const char* tag;
  int vibrate_setting;
  bool collected;
  std::vector<int> vibrations;
};

class GemPickup : public RunnerPhysicsTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(GemPickup, OnlyABallCollectsAndThePopGoesOffAtTheBall) {
  bring_up_ui();
  prefs.set_int(k_game_vibrate, GetParam().vibrate_setting);
  // The burst starts inactive, so `world.find` does not return it. The loop below relies on this:
  // the name becoming findable is the sign that the pickup happened.
  GameObject& burst = world.create({.name = "JemsDestroyPs", .active = false});
  burst.add<jemspsdestroylifescript>();
  GameObject& gem = world.create({.name = "Jem", .position = {0.0f, 1.0f, 3.0f}});
  gem.add<SphereCollider>(SphereColliderDesc{.radius = 0.5f, .is_trigger = true});
  gem.add<JemsScript>(&burst);
  GameObject& roller =
      world.create({.name = "Roller", .tag = GetParam().tag, .position = {0.0f, 1.0f, 0.0f}});
  roller.add<SphereCollider>(SphereColliderDesc{.radius = 0.45f, .layer = CollisionLayer::ball});
  // Gravity is off so the roller stays at the gem's height. It starts 3 units away and the
  // surfaces meet after 3 - 0.5 - 0.45 = 2.05 units, which at 6 units a second is about 21 frames,
  // well inside the 60 allowed.
  roller.add<RigidBody>(RigidBodyDesc{.use_gravity = false}).set_velocity({0.0f, 0.0f, 6.0f});

  // Stopping at the first frame that shows the pop keeps the ball close to where it touched; one
  // more frame carries it only 0.1. In the "ground" case all 60 frames run, so the roller has
  // passed right through the gem before the zero counts are checked.
  for (int i = 0; i < 60 && !world.find("JemsDestroyPs"); ++i) frames(1);
  const int expected = GetParam().collected ? 1 : 0;
  EXPECT_EQ(PointScript::collected_coins, expected);
  EXPECT_EQ(PointScript::collected_coins_2, expected);
  EXPECT_EQ(world.find("Jem") == nullptr, GetParam().collected);
  EXPECT_EQ(vibrator.calls, GetParam().vibrations);
  if (!GetParam().collected) return;
  GameObject* pop = world.find("JemsDestroyPs");
  ASSERT_NE(pop, nullptr);
  // At contact the ball's centre is about 0.95 from the gem's, so a limit of 0.2 tells the two
  // places apart.
  EXPECT_LT(glm::distance(pop->position(), roller.position()), 0.2f) << "at the ball, not the gem";
  run_for(1.1);
  EXPECT_EQ(world.find("JemsDestroyPs"), nullptr) << "the pop lives a second";
}

INSTANTIATE_TEST_SUITE_P(Runner, GemPickup,
                         ::testing::Values(PickupCase{"Player_Left", 0, true, {50}},
                                           PickupCase{"Player_Right", 1, true, {}},
                                           PickupCase{"ground", 0, false, {}}),
                         [](const auto& info) {
                           return std::string(info.param.tag) + "_vibrate_" +
                                  std::to_string(info.param.vibrate_setting);
                         });

struct CountCase {
  int level;
  int children;  // -1: no "Points" object
  int total;
};

// Needs no physics: the gems here are bare objects that are counted, never touched.
class GemCount : public RunnerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(GemCount, ALevelStartZeroesTheCountersAndCountsTheGemsOfACountedLevel) {
  prefs.set_int(k_last_played_level, GetParam().level);
  // The counters and the flag start with wrong values, so the zeroes below can only come from a
  // reset.
  PointScript::total_points = 9;
  PointScript::collected_coins = PointScript::collected_coins_2 = 5;
  WatchAdButtonScript::videoLoaded = true;
  if (GetParam().children >= 0) {
    GameObject& points = world.create({.name = "Points"});
    for (int i = 0; i < GetParam().children; ++i) world.create({.name = "Jem", .parent = &points});
  }
  // No frame is run after this, so the reset and the count must happen while the component is
  // added. "Points" and its children therefore have to exist first.
  world.create({.name = "PointScript"}).add<PointScript>();
  EXPECT_EQ(PointScript::total_points, GetParam().total);
  EXPECT_EQ(PointScript::collected_coins, 0);
  EXPECT_EQ(PointScript::collected_coins_2, 0);
  EXPECT_FALSE(WatchAdButtonScript::videoLoaded);
}

// Level 5 reports its 37 gems, while 250 gems on level 60 are expected to give 200. Levels 4 and
// 65 have gems but must report 0, and level 10 has no "Points" object, which must give 0 and not
// fail.
INSTANTIATE_TEST_SUITE_P(Runner, GemCount,
                         ::testing::Values(CountCase{5, 37, 37}, CountCase{60, 250, 200}, CountCase{4, 10, 0},
                                           CountCase{65, 10, 0}, CountCase{10, -1, 0}),
                         [](const auto& info) {
                           return "level_" + std::to_string(info.param.level) + "_" +
                                  (info.param.children < 0 ? std::string("no_points")
                                                           : std::to_string(info.param.children) + "_gems");
                         });

}  // namespace
}  // namespace sky::test
