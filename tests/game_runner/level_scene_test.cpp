// The scene list and the level scenes built from the committed level files: the objects, names, tags
// and children the game's components rely on, and a broken file refused with the scene kept.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/gems/run_gem_counters.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/runner/track_zones.h"
#include "game/scenes/scene_list.h"
#include "game/state/level_rules.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "tests/game_runner/fixture.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

class LevelSceneTest : public RunnerTest {
 protected:
  LevelSceneTest() { bring_up_ui(); }

  // Stores the level before loading, since components of the scene read it from the preferences.
  // One frame runs whether or not the scene was accepted, so callers can look objects up straight
  // away or check that the old scene is still there. Pass `dir` to load from another set of level
  // files.
  bool load(int level, const fs::path& dir = SKYDUO_LEVELS_DIR) {
    prefs.set_int(k_last_played_level, level);
    register_game_scenes(world, dir);
    const bool accepted = world.load_scene(level);
    frames(1);
    return accepted;
  }

  // Looks at root objects only and skips those switched off. A tagged object placed under a parent
  // is not counted.
  int count_tagged(const char* tag) {
    int n = 0;
    for (GameObject* root : world.roots()) n += root->tag() == tag && root->active_self();
    return n;
  }
};

// The hint teaches the input in use, live: the keys where a keyboard steers, two thumbs after a finger,
// the keys again after a key; thumbs and keys sit on their balls' spots on the screen.
TEST_F(LevelSceneTest, TheHandHintShowsThumbsAfterAFingerAndKeysAfterAKeyUnderTheirBalls) {
  ASSERT_TRUE(load(1));
  world.find("Player")->get<PlayerController>()->set_enabled(false);  // no input opens the gate
  frames(1);
  EXPECT_TRUE(shown("HandKeys")) << "no touch screen is known here";
  EXPECT_FALSE(shown("HandThumbs"));

  input.inject_touch_down(1, 100.0f, 100.0f);
  input.inject_touch_up(1);
  frames(2);
  EXPECT_TRUE(shown("HandThumbs"));
  EXPECT_FALSE(shown("HandKeys"));
  const Camera* camera = world.find_component<Camera>("Main Camera");
  ASSERT_NE(camera, nullptr);
  const glm::vec2 window(1080.0f, 1920.0f);
  for (const auto& [ball, spot] :
       {std::pair{"PLayer_Left", "HandLeftSpot"}, std::pair{"PLayer_Right", "HandRightSpot"}}) {
    // Dividing the pixel position by the window size gives a fraction of the screen, the unit of
    // the anchors: x = 540 on a 1080 wide window becomes 0.5.
    const glm::vec2 seen = glm::vec2(camera->world_to_screen(world.find(ball)->position(), window)) / window;
    const auto* rect = world.find(spot)->get<RectTransform>();
    EXPECT_NEAR(rect->anchor_min.x, seen.x, 1e-4f) << spot;
    EXPECT_NEAR(rect->anchor_min.y, seen.y, 1e-4f) << spot;
  }
  EXPECT_LT(world.find("HandLeftSpot")->get<RectTransform>()->anchor_min.x, 0.5f);
  EXPECT_GT(world.find("HandRightSpot")->get<RectTransform>()->anchor_min.x, 0.5f);

  // Press and release fall between the same two frames, and the hint must still notice that a key
  // was the last input used.
  input.inject_key(Key::A, true);
  input.inject_key(Key::A, false);
  frames(2);
  EXPECT_TRUE(shown("HandKeys"));
  EXPECT_FALSE(shown("HandThumbs"));
}

// The hint laid out on a 1080 x 1920 screen, as the player sees it.
class HintLayoutTest : public LevelSceneTest {
 protected:
  // The UI system does the layout that `screen_rect()` is read from, so these tests add it on top
  // of the scene fixture.
  HintLayoutTest() { world.add_system(ui); }

  // Every part shown under `spot` lies wholly on its half of the screen (-1 left, 1 right).
  void expect_on_its_half(const char* spot, float side) {
    // The lambda takes itself as its first argument because it cannot name itself to recurse. An
    // inactive object ends its whole branch, and an object without an image or a text is not
    // measured, though its children are.
    const auto visit = [&](const auto& self, const GameObject& object) -> void {
      if (!object.active_in_hierarchy()) return;
      if (object.get<Image>() || object.get<Text>()) {
        // The rectangle is read as x, y, width, height, so x + z is the right edge. The limit of
        // 540 is half of the 1080 pixel window, and both comparisons are strict: a part that just
        // touches the middle line fails.
        const glm::vec4 rect = object.get<RectTransform>()->screen_rect();
        if (side < 0.0f)
          EXPECT_LT(rect.x + rect.z, 540.0f) << object.name();
        else
          EXPECT_GT(rect.x, 540.0f) << object.name();
      }
      for (const GameObject* child : object.children()) self(self, *child);
    };
    visit(visit, *world.find(spot));
  }

  Ui ui{UiDesc{.window_size = {1080, 1920}, .headless = true}};
};

// A revive sets the balls on their inner limits, closer together than two thumbs are wide: each thumb
// all through its slide, and each ball's keys, still keep to that ball's half.
TEST_F(HintLayoutTest, OnBallsAtTheirInnerLimitsEachThumbAndEachKeyPairKeepsToItsOwnHalf) {
  ASSERT_TRUE(load(1));
  world.find("Player")->get<PlayerController>()->set_enabled(false);  // no input opens the gate
  // The balls are put where a revive puts them, which is nearer the middle than the inner limits.
  // Only x changes, so they keep their height and their place along the track.
  for (const auto& [name, x] :
       {std::pair{"PLayer_Left", -k_revive_x}, std::pair{"PLayer_Right", k_revive_x}}) {
    GameObject& ball = *world.find(name);
    ball.set_position({x, ball.position().y, ball.position().z});
  }
  input.inject_touch_down(1, 100.0f, 100.0f);
  input.inject_touch_up(1);
  frames(2);
  // Confirms that the balls' own clamp has moved them out to the inner limits. Without this the
  // layout checks below could pass for balls that stand farther apart than the case is about.
  ASSERT_NEAR(world.find("PLayer_Left")->position().x, -k_lane_inner, 1e-5f);
  ASSERT_TRUE(shown("HandThumbs"));
  // The thumbs move, so one frame proves nothing; 150 frames cover 2.5 seconds, and the trace adds
  // the frame number to a failure message.
  for (int frame = 0; frame < 150; ++frame) {  // a whole slide of both hands
    SCOPED_TRACE(frame);
    frames(1);
    expect_on_its_half("HandLeftSpot", -1.0f);
    expect_on_its_half("HandRightSpot", 1.0f);
  }

  input.inject_key(Key::A, true);
  input.inject_key(Key::A, false);
  frames(2);
  ASSERT_TRUE(shown("HandKeys"));
  expect_on_its_half("HandKeysLeftSpot", -1.0f);
  expect_on_its_half("HandKeysRightSpot", 1.0f);
}

// Checks the names, tags and child positions that other components look up. Renaming an object or
// changing the order of children in the level scene builder breaks that contract even when the
// scene still looks right.
TEST_F(LevelSceneTest, LevelOneHasTheWholeContract) {
  ASSERT_TRUE(load(1));
  EXPECT_EQ(world.scene_index(), 1);

  GameObject& rig = *world.find("Player");
  const auto& controller = *rig.get<PlayerController>();
  EXPECT_FLOAT_EQ(controller.forwSpeed, 6.0f);
  ASSERT_NE(rig.get<Animator>(), nullptr);
  EXPECT_FALSE(rig.get<Animator>()->enabled()) << "the win animation waits";

  struct BallSide {
    const char* name;
    const char* tag;
    float min_x, max_x;
  };
  // The mixed spelling is part of the contract: the objects are named "PLayer_" while their tags
  // are "Player_".
  for (const BallSide side : {BallSide{"PLayer_Left", "Player_Left", -2.1f, -0.55f},
                              BallSide{"PLayer_Right", "Player_Right", 0.55f, 2.1f}}) {
    GameObject& ball = *world.find(side.name);
    EXPECT_EQ(ball.parent(), &rig);
    EXPECT_EQ(ball.tag(), side.tag);
    EXPECT_FLOAT_EQ(ball.get<SphereCollider>()->radius(), 0.45f);
    EXPECT_NE(ball.get<RigidBody>(), nullptr);
    EXPECT_NEAR(ball.position().y, 0.9f, 1e-5f);
    // The bursts must be present under each ball but switched off until something sets them off.
    for (const char* burst : {"ps_01", "ps_02", "ps_03"}) {
      GameObject* found = ball.child_named(burst);
      ASSERT_NE(found, nullptr) << burst;
      EXPECT_FALSE(found->active_self()) << burst;
    }
    // Each side has its own steering script type, so the tag decides which one is read. Wrapping
    // one side in `std::string` makes the comparison look at the text and not at the two pointers.
    const float min_x = side.tag == std::string("Player_Left") ? ball.get<MyTochLeftScript>()->minX
                                                               : ball.get<MyTochRightScript>()->minX;
    EXPECT_FLOAT_EQ(min_x, side.min_x);
  }

  GameObject& holder = *world.find("CamHolder");
  EXPECT_NE(holder.get<PlayerFollower>(), nullptr);
  ASSERT_NE(holder.child(0), nullptr);
  EXPECT_NE(holder.child(0)->get<Camera>(), nullptr);
  // The lookup goes by position, not by name: the camera is the holder's first child and the win
  // effect is the camera's second, so inserting a child before either one breaks it.
  GameObject* win = holder.child(0)->child(1);
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->active_self());
  EXPECT_NE(win->get<ParticleSystem>(), nullptr);

  GameObject& finish = *world.find("Finish_Point");
  EXPECT_EQ(finish.tag(), "Finish_Point");
  EXPECT_NE(finish.get<BoxCollider>(), nullptr);
  EXPECT_NE(world.find("Start_Point"), nullptr);
  EXPECT_TRUE(shown("HandTouchCanvas"));
  EXPECT_GT(count_tagged("ground"), 0);
  EXPECT_GT(count_tagged("e_obj"), 0);
  EXPECT_NE(world.find("PointScript"), nullptr);
  EXPECT_EQ(world.find("Points"), nullptr) << "level 1 counts no gems";
}

TEST_F(LevelSceneTest, LevelThreeCarriesItsZonesAndTheGate) {
  ASSERT_TRUE(load(3));
  int gates = 0, longpath = 0, nowatch = 0;
  // Zones are told apart by tag and component because all of them share the name "Zone". Each hit
  // adds a bool, so the totals count the zones of each kind.
  for (GameObject* root : world.roots()) {
    if (root->name() != "Zone") continue;
    longpath += root->tag() == "longpath";
    // A zone counts when it has either the tag or the component; one with both is still counted
    // once.
    nowatch += root->tag() == "nowatch" || root->get<NOWatchadColliderScript>();
    if (auto* gate = root->get<LongPathScript>()) {
      ++gates;
      ASSERT_TRUE(gate->enemy);
      EXPECT_EQ(gate->enemy->tag(), "e_obj");
    }
    // Runs for every zone, whatever its kind. The collider is used without a null check, so each
    // zone needs a box, and it has to be a trigger so that balls pass through it.
    EXPECT_TRUE(root->get<BoxCollider>()->is_trigger());
  }
  EXPECT_GT(gates, 0);
  EXPECT_GT(longpath, 0);
  EXPECT_GT(nowatch, 0);
}

// Compares the counter with the children actually built, so the test does not depend on how many
// gems the level file holds, as long as there is at least one.
TEST_F(LevelSceneTest, ACountedLevelKeepsItsGemsUnderPointsAndCountsThem) {
  ASSERT_TRUE(load(5));
  GameObject* points = world.find("Points");
  ASSERT_NE(points, nullptr);
  EXPECT_GT(points->children().size(), 0u);
  EXPECT_EQ(PointScript::total_points, static_cast<int>(points->children().size()));
}

// On the ordinary track of level 1 the balls rest at 0.9, so 10 shows that this level's own start
// height reaches the scene.
TEST_F(LevelSceneTest, TheHighTrackPutsTheBallsAtTen) {
  ASSERT_TRUE(load(47));
  EXPECT_NEAR(world.find("PLayer_Left")->position().y, 10.0f, 1e-5f);
}

// Returns the whole file as text, or an empty string when the file cannot be opened; the search
// for the field in the next test then fails with a clear message.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(LevelSceneTest, ABrokenOrMissingFileIsRefusedNamingFileAndFieldAndTheSceneStays) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  const fs::path dir = fs::temp_directory_path() / ("skyduo_runner_levels_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string text = read(fs::path(SKYDUO_LEVELS_DIR) / "level_01.json");
  const std::string good = "\"speed\":0.5";
  // The search needs this exact text, without spaces. If the level file is reformatted or its
  // speed changes, the test stops here, before `replace` would throw on a position that was not
  // found.
  ASSERT_NE(text.find(good), std::string::npos);
  text.replace(text.find(good), good.size(), "\"speed\":-1");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader reads it.
  std::ofstream(dir / "level_01.json") << text;

  // A small scene of its own gives the refused loads something to leave in place.
  world.scenes().add(99, [](World& w) { w.create({.name = "Here"}); });
  register_game_scenes(world, dir);
  world.load_scene(99);
  frames(1);
  // Throws away what was logged so far, so that the first line read later belongs to the refused
  // load.
  take_log_lines();

  EXPECT_FALSE(world.load_scene(1));
  frames(1);
  const std::vector<std::string> lines = take_log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("level_01.json"), std::string::npos) << lines.front();
  EXPECT_NE(lines.front().find("tunables.speed"), std::string::npos) << lines.front();

  // Only level 1 was written to this folder, so level 2 is registered without a file behind it.
  // Both refusals must leave scene 99 current with its object alive.
  EXPECT_FALSE(world.load_scene(2)) << "no file at all";
  frames(1);
  EXPECT_EQ(world.scene_index(), 99);
  EXPECT_NE(world.find("Here"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace sky::test
