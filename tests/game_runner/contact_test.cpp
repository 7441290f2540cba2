// Ball contacts on a small built level with real Bullet physics: the finish, obstacles before and after
// it, the burst by theme, vibration, and the zones.
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/runner/track_zones.h"
#include "game/scenes/level_scene.h"
#include "game/state/level_rules.h"
#include "platform/physics/colliders.h"
#include "platform/ui/animator.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

// Runs the real level scene under physics. A test edits a small level, calls build() and then
// go(), lets time pass, and reads the run's static flags, the stored values and the recorded
// vibrations.
class ContactTest : public RunnerPhysicsTest {
 protected:
  // `stored_level` is separate from the scene's own number: a win is seen as the stored value
  // going from 7 to 8. It is written before the scene is built.
  void build(const LevelData& level, int stored_level = 7) {
    prefs.set_int(k_last_played_level, stored_level);
    bring_up_ui();
    // The level is captured by copy, because the world keeps this builder after the caller's level
    // is gone.
    world.scenes().add(level.level, [level](World& w) { build_level_scene(w, level); });
    world.load_scene(level.level);
    frames(2);
  }
  // Gives the run its first touch. The rig is looked up and dereferenced at once, so build() must
  // come first.
  void go() { world.find("Player")->get<PlayerController>()->HandTouchCanavas(); }
  // Uses find_any because tests also ask for a ball that has burst and is inactive.
  GameObject& ball(const char* name) { return *world.find_any(name); }

  // An obstacle standing where the ball is, so the next physics step finds them touching.
  void obstacle_on(GameObject& target) {
    // Centred on the target's position at the time of the call, so the world should be stepped
    // right after, before a moving ball rolls away.
    GameObject& block = world.create({.name = "Block", .tag = "e_obj", .position = target.position()});
    block.add<BoxCollider>(BoxColliderDesc{.size = {0.8f, 1.0f, 0.8f}});
  }
};

// The win must come from the left ball and count once. The finish guards against a second win by
// changing its tag and switching its collider off.
TEST_F(ContactTest, TheLeftBallWinsAtTheFinishOnceWithoutVibrating) {
  build(small_level());
  go();
  run_for(2.0);
  EXPECT_TRUE(PlayerFollower::isGameComplete);
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_EQ(pref(k_last_played_level), 8);
  EXPECT_TRUE(shown("Game_Complete_Panle"));
  EXPECT_TRUE(shown("WinParticle"));
  GameObject& finish = *world.find("Finish_Point");
  EXPECT_EQ(finish.tag(), "Otherss");
  EXPECT_FALSE(finish.get<BoxCollider>()->enabled());
  EXPECT_TRUE(world.find("Player")->get<Animator>()->enabled()) << "the win animation plays";
  EXPECT_TRUE(vibrator.calls.empty());

  // Rolling over the finish again changes nothing.
  ball("PLayer_Left").set_position({-1.2f, 0.9f, 4.0f});
  run_for(1.0);
  // A second win would have stored 9.
  EXPECT_EQ(pref(k_last_played_level), 8);
  EXPECT_TRUE(vibrator.calls.empty());
}

// The finish is silent for the left ball, so the single vibration of 100 at the end can only come
// from the obstacle. The ball still bursts, but the won run neither turns into a loss nor opens
// the game-over panel.
TEST_F(ContactTest, AnObstacleAfterTheFinishBurstsTheBallButTheLevelStaysWon) {
  build(small_level());
  go();
  run_for(2.0);
  ASSERT_TRUE(PlayerFollower::isGameComplete);
  obstacle_on(ball("PLayer_Left"));
  frames(2);
  EXPECT_FALSE(ball("PLayer_Left").active_self());
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_FALSE(shown("Game_Over_Panle"));
  EXPECT_EQ(pref(k_last_played_level), 8);
  EXPECT_EQ(vibrator.calls, std::vector<int>{100});
}

// The right ball touches the finish and vibrates, but the level is not won: the stored level stays
// 7 and the finish keeps its tag, which a win would have changed.
TEST_F(ContactTest, TheRightBallAtTheFinishOnlyVibrates) {
  LevelData level = small_level();
  level.finish.position.x = 1.3f;  // across the right lane only
  build(level);
  go();
  run_for(2.0);
  EXPECT_FALSE(PlayerFollower::isGameComplete);
  EXPECT_EQ(pref(k_last_played_level), 7);
  EXPECT_EQ(world.find("Finish_Point")->tag(), "Finish_Point");
  EXPECT_EQ(vibrator.calls, std::vector<int>{100});
}

// Stored settings for one obstacle hit and the effects expected from them. A `vibrate_setting` of
// 0 means vibration is on and 1 means it is off.
struct ObstacleCase {
  const char* name;
  int theme;
  int vibrate_setting;
  const char* burst;  // the template copied, or null
  std::vector<int> vibrations;
};

class ObstacleHit : public ContactTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleHit, TheRightBallBurstsInTheThemeAndTheRunIsLost) {
  // Both settings are stored before the level is built, so they hold whether they are read at load
  // or at the hit.
  prefs.set_int(k_game_theme, GetParam().theme);
  prefs.set_int(k_game_vibrate, GetParam().vibrate_setting);
  LevelData level = small_level();
  // The block spans x from 0.8 to 1.6, so it stands in the right lane only and the left ball rolls
  // past it.
  level.obstacles = {{.position = {1.2f, 0.95f, 3.0f}, .size = {0.8f, 1.0f, 0.8f}}};
  build(level);
  go();
  run_for(1.0);
  EXPECT_TRUE(PlayerFollower::isGameOver);
  EXPECT_TRUE(shown("Game_Over_Panle"));
  EXPECT_FALSE(ball("PLayer_Right").active_self());
  EXPECT_TRUE(ball("PLayer_Left").active_self());
  // Exactly the row's burst may exist, and none at all for a null one. The null test has to come
  // first, since a string must not be compared with a null pointer.
  for (const char* name : {"ps_01", "ps_02", "ps_03"})
    EXPECT_EQ(world.find(name) != nullptr, GetParam().burst && std::string(name) == GetParam().burst) << name;
  EXPECT_EQ(vibrator.calls, GetParam().vibrations);
  EXPECT_EQ(pref(k_watched_ad), 0) << "one game over, one flip";
}

// Themes 0, 1 and 2 give ps_01, ps_02 and ps_03. The unknown theme 9 gives no burst, yet the run
// is still lost and the vibration still comes.
INSTANTIATE_TEST_SUITE_P(Runner, ObstacleHit,
                         ::testing::Values(ObstacleCase{"default_theme", 0, 0, "ps_01", {100}},
                                           ObstacleCase{"theme_2", 2, 0, "ps_03", {100}},
                                           ObstacleCase{"vibration_off", 1, 1, "ps_02", {}},
                                           ObstacleCase{"unknown_theme", 9, 0, nullptr, {100}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A gap crossed on two bridges, one under each ball's lane. Held at its outer limit, the left ball's
// centre passes over nothing while its side still overlaps its bridge: it falls rather than riding the
// bridge's edge across the void.
struct GapCase {
  const char* name;
  bool hold_left;
  // Covers both the game-over flag and the left ball lying below the fall limit; the right ball
  // has to cross in either case.
  bool lost;
};

class GapCrossing : public ContactTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapCrossing, ABallWhoseCentreLeavesTheTrackFalls) {
  LevelData level = small_level();
  // Moved onto the last slab, well past the gap, so that the crossing is tested before any finish
  // is reached.
  level.finish.position.z = 30.0f;
  // The first slab ends at z 2.5 + 7.5 = 10 and the last begins at 26.2 - 13.8 = 12.4, so the
  // bridges fill a gap of 2.4. The left bridge covers x from -1.892 to -0.714; a ball whose centre
  // is further out than -1.892 has nothing under it.
  level.track = {{.position = {0.0f, 0.2f, 2.5f}, .size = {5.2f, 0.5f, 15.0f}},
                 {.position = {-1.303f, 0.2f, 11.2f}, .size = {1.178f, 0.5f, 2.4f}},
                 {.position = {0.916f, 0.2f, 11.2f}, .size = {1.178f, 0.5f, 2.4f}},
                 {.position = {0.0f, 0.2f, 26.2f}, .size = {5.2f, 0.5f, 27.6f}}};
  build(level);
  // Pressed before the run starts, so the ball has the whole first slab in which to reach its
  // outer limit.
  if (GetParam().hold_left) input.inject_key(Key::A, true);
  go();
  run_for(4.0);
  EXPECT_EQ(PlayerFollower::isGameOver, GetParam().lost);
  EXPECT_EQ(ball("PLayer_Left").position().y < k_fall_height, GetParam().lost);
  EXPECT_NEAR(ball("PLayer_Right").position().y, k_low_rest_height, 0.05f)
      << "the right ball crossed on its bridge";

  // Back at the start gate, as after a revive: the fallen ball stands on the track again.
  input.inject_key(Key::A, false);
  GameObject& left = ball("PLayer_Left");
  // Only x and y are reset; z stays where the ball had got to.
  left.set_position({-0.3f, k_low_rest_height, left.position().z});
  // Both flags are put by hand into the state a revive leaves: the run not over, and waiting for a
  // new first touch.
  PlayerFollower::isGameOver = false;
  PlayerController::isHandTouched = false;
  frames(1);
  // One frame has to be enough to have the collider on; without it the ball would sink through the
  // track.
  EXPECT_TRUE(left.get<SphereCollider>()->enabled());
}

INSTANTIATE_TEST_SUITE_P(Runner, GapCrossing,
                         ::testing::Values(GapCase{"held_at_the_outer_limit", true, true},
                                           GapCase{"left_in_its_lane", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One kind of zone and the marks it must leave on the run. `with_enemy` adds a gate further on
// that the zone is expected to open.
struct ZoneCase {
  const char* name;
  ZoneKind kind;
  bool with_enemy;
  bool long_dropped;
  bool long_path;
  const char* log_line;
};

class ZoneEntry : public ContactTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneEntry, RollingIntoAZoneMarksTheRun) {
  LevelData level = small_level();
  level.finish.position.z = 30.0f;
  // The zone spans z from 1.5 to 2.5 and the full track width of 5.2, so neither ball can roll
  // round it.
  Zone zone{.kind = GetParam().kind,
            .box = {.position = {0.0f, 1.45f, 2.0f}, .size = {5.2f, 2.0f, 1.0f}},
            .enemy = std::nullopt};
  // The gate also spans the full width, at z 7.75 to 8.25, so balls can pass only if the zone has
  // switched it off.
  if (GetParam().with_enemy) zone.enemy = Box{.position = {0.0f, 1.05f, 8.0f}, .size = {5.2f, 1.2f, 0.5f}};
  level.zones = {zone};
  build(level);
  // Drops the lines logged while building, so a match can only come from the run itself.
  take_log_lines();
  go();
  run_for(0.8);
  EXPECT_EQ(StartCanvasButtonScript::isLongDropped, GetParam().long_dropped);
  EXPECT_EQ(StartCanvasButtonScript::isLongpath, GetParam().long_path);
  EXPECT_TRUE(log_has(GetParam().log_line));
  if (GetParam().with_enemy) {
    GameObject* gate = world.find_any("Zone")->get<LongPathScript>()->enemy.get();
    // The gate must still exist: opening it makes it inactive and does not destroy it.
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->active_self());
    // Two seconds in all, giving the balls time to reach the gate's place.
    run_for(1.2);
    EXPECT_FALSE(PlayerFollower::isGameOver) << "the open gate lets the balls through";
  }
}

// The two nowatch kinds set the same flags, so only the logged line tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Runner, ZoneEntry,
    ::testing::Values(ZoneCase{"nowatch", ZoneKind::nowatch, false, true, false, "nowatch"},
                      ZoneCase{"nowatch_collider", ZoneKind::nowatch_collider, false, true, false, "Player_"},
                      ZoneCase{"longpath_gate", ZoneKind::longpath, true, false, true, "longTrigger"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the zone handlers directly with a slab tagged "ground", so no physics step is involved.
// Without the check for balls, the slab would open the gate or mark a long drop.
TEST_F(ContactTest, ZonesIgnoreObjectsThatAreNotBalls) {
  build(small_level());
  GameObject& gate = world.create({.name = "Gate"});
  GameObject& zone = world.create({.name = "GateZone"});
  auto& path = zone.add<LongPathScript>(&gate);
  auto& no_watch = zone.add<NOWatchadColliderScript>();
  GameObject& ground = world.create({.name = "Slab", .tag = "ground"});
  path.on_trigger_enter(ground);
  no_watch.on_collision_enter(ground);
  EXPECT_TRUE(gate.active_self());
  EXPECT_FALSE(StartCanvasButtonScript::isLongDropped);
}

}  // namespace
}  // namespace sky::test
