// World objects: handles that go empty, lookup by exact name among active objects and among an object's
// children, template copies and world positions through the parents.
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/engine_fixture.h"

namespace sky::test {
namespace {

void expect_near(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// --- handles

struct RemovalCase {
  const char* name;
  enum How { destroyed, parent_destroyed, scene_loaded } how;
};

class HandleAfterRemoval : public EngineTest, public ::testing::WithParamInterface<RemovalCase> {};

// Each case takes handles to an object and its component, removes the object in one of three ways,
// and reads the handles both at once and after new objects have been made.
TEST_P(HandleAfterRemoval, ReadsEmptyAndStaysEmptyWhenTheSlotIsReused) {
  const RemovalCase::How how = GetParam().how;
  auto build = [this] {
    GameObject& parent = object("Parent");
    probe(object("Target", true, &parent), "t");
  };
  world.scenes().add(1, [&](World&) { build(); });
  world.scenes().add(2, [](World&) {});
  ASSERT_TRUE(world.load_scene(1));
  // Made after the load and marked to survive the next one, so its handle stays valid in all three
  // cases and shows that a removal empties only the handles of what was removed.
  GameObject& keeper = object("Keeper");
  world.dont_destroy_on_load(keeper);
  Probe& kept = probe(keeper, "k");

  // This reference is dead once the removal below has run; from there on only the handles may be
  // used.
  GameObject& target = *world.find("Target");
  const Ref<GameObject> object_handle(&target);
  const Ref<Probe> component_handle(target.get<Probe>());
  const Ref<Probe> kept_handle(&kept);
  ASSERT_EQ(object_handle.get(), &target);
  ASSERT_EQ(component_handle.get(), target.get<Probe>());

  if (how == RemovalCase::destroyed) world.destroy(target);
  if (how == RemovalCase::parent_destroyed) world.destroy(*world.find("Parent"));
  if (how == RemovalCase::scene_loaded) {
    ASSERT_TRUE(world.load_scene(2));
  }
  // No frame has run yet, so the handles must read empty as soon as the removing call returns.
  EXPECT_FALSE(object_handle);
  EXPECT_FALSE(component_handle);
  EXPECT_EQ(object_handle.get(), nullptr);

  frames(1);
  // New objects with components get a chance to take over the freed slots; a handle that looked
  // only at its slot would now read as a newcomer.
  for (int i = 0; i < 4; ++i) probe(object("Newcomer"), "n");
  EXPECT_FALSE(object_handle);
  EXPECT_FALSE(component_handle);
  EXPECT_EQ(kept_handle.get(), &kept);
}

INSTANTIATE_TEST_SUITE_P(Engine, HandleAfterRemoval,
                         ::testing::Values(RemovalCase{"destroyed", RemovalCase::destroyed},
                                           RemovalCase{"parent_destroyed", RemovalCase::parent_destroyed},
                                           RemovalCase{"scene_loaded", RemovalCase::scene_loaded}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- find by name

TEST_F(EngineTest, FindSkipsObjectsBelowAnInactiveParentAndFindsThemOnceActive) {
  GameObject& canvas = object("Canvas", false);
  GameObject& panel = object("Panel", true, &canvas);
  EXPECT_EQ(world.find("Panel"), nullptr);
  EXPECT_EQ(world.find_any("Panel"), &panel);

  canvas.set_active(true);
  EXPECT_EQ(world.find("Panel"), &panel);
  canvas.set_active(false);
  EXPECT_EQ(world.find("Panel"), nullptr);

  // The older Panel is still there but inactive, so `find` must go past it to this one instead of
  // stopping at the first match.
  GameObject& second = object("Panel");
  EXPECT_EQ(world.find("Panel"), &second);
  world.destroy(second);
  EXPECT_EQ(world.find("Panel"), nullptr);

  canvas.set_active(true);
  panel.set_name("Shop");
  EXPECT_EQ(world.find("Panel"), nullptr);
  EXPECT_EQ(world.find("Shop"), &panel);
}

TEST_F(EngineTest, FindMatchesTheExactNameOnly) {
  object("Setting_Panle");
  for (const char* near : {"setting_panle", "SETTING_PANLE", "Setting_Panel", "Setting_Panle ",
                           " Setting_Panle", "Setting_Pan", "Setting_Panle2", ""}) {
    EXPECT_EQ(world.find(near), nullptr) << '"' << near << '"';
    EXPECT_EQ(world.find_any(near), nullptr) << '"' << near << '"';
  }
  EXPECT_NE(world.find("Setting_Panle"), nullptr);
}

// Builders reach the parts they just made by name; only the direct children count, active or not.
TEST_F(EngineTest, ChildNamedFindsTheFirstDirectChildOfThatName) {
  GameObject& panel = object("Panel");
  // First of two Buttons and inactive, so getting it back proves both that the earlier child wins
  // and that activity does not matter.
  GameObject& hidden = object("Button", false, &panel);
  object("Button", true, &panel);
  GameObject& label = object("Label", true, &panel);
  object("Icon", true, &label);

  EXPECT_EQ(panel.child_named("Button"), &hidden);
  EXPECT_EQ(panel.child_named("Label"), &label);
  EXPECT_EQ(panel.child_named("Icon"), nullptr) << "a grandchild";
  EXPECT_EQ(panel.child_named("button"), nullptr);
  EXPECT_EQ(label.child_named("Panel"), nullptr) << "the parent";

  label.set_name("Caption");
  EXPECT_EQ(panel.child_named("Caption"), &label);
  EXPECT_EQ(panel.child_named("Label"), nullptr);
}

// --- template copies

// A setting the copy must carry over.
class Worth final : public ComponentOf<Worth> {
 public:
  int value = 0;
};

TEST_F(EngineTest, InstantiateCopiesTheTemplateTreeAtAPositionWithNoRotationAndTheCopyWakes) {
  // Templates usually wait below an inactive holder, so the template itself never wakes.
  GameObject& holder = object("Templates", false);
  // Position and rotation are unlike those expected of the copy, so a value leaking from the
  // template would show; the scale and tag are ones the copy keeps.
  GameObject& gem =
      world.create({.name = "Gem",
                    .tag = "pickup",
                    .parent = &holder,
                    .position = {9.0f, 9.0f, 9.0f},
                    .rotation = glm::angleAxis(glm::radians(40.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
                    .scale = glm::vec3(2.0f)});
  // The copied probe logs under the same label, so a template that woke too would put a second
  // `gem.awake` in the journal.
  probe(gem, "gem");
  GameObject& sparkle = world.create({.name = "Sparkle", .parent = &gem, .position = {0.0f, 1.0f, 0.0f}});
  // Differs from the default 0, so the 7 read from the copy can only have been carried over.
  sparkle.add<Worth>().value = 7;

  GameObject& copy = world.instantiate(gem, {1.0f, 2.0f, 3.0f});
  EXPECT_NE(&copy, &gem);
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.name(), "Gem");
  EXPECT_EQ(copy.tag(), "pickup");
  EXPECT_TRUE(copy.active_in_hierarchy());
  expect_near(copy.position(), {1.0f, 2.0f, 3.0f});
  // glm takes w first, so this is the identity.
  EXPECT_EQ(copy.rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  expect_near(copy.local_scale(), glm::vec3(2.0f));

  ASSERT_EQ(copy.children().size(), 1u);
  GameObject& sparkle_copy = *copy.child(0);
  EXPECT_NE(&sparkle_copy, &sparkle);
  EXPECT_EQ(sparkle_copy.name(), "Sparkle");
  // The child's offset (0, 1, 0) is doubled by the copied scale and not turned: (1, 2 + 2, 3).
  expect_near(sparkle_copy.position(), {1.0f, 4.0f, 3.0f});
  ASSERT_NE(sparkle_copy.get<Worth>(), nullptr);
  EXPECT_EQ(sparkle_copy.get<Worth>()->value, 7);
  EXPECT_EQ(gem.children().size(), 1u);

  // The copy woke at once, the template did not; the copy starts in the next frame.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"gem.awake", "gem.on_enable"}));
  EXPECT_EQ(world.find("Gem"), &copy);
  frames(1);
  EXPECT_EQ(journal.frame(1), (std::vector<std::string>{"gem.start", "gem.update", "gem.late_update"}));
}

// --- transforms

TEST_F(EngineTest, WorldPositionFollowsTheParentTransform) {
  GameObject& rig =
      world.create({.name = "Player",
                    .position = {1.0f, 0.0f, 0.0f},
                    .rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
                    .scale = glm::vec3(2.0f)});
  // (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and, added to the rig's (1, 0, 0), gives
  // (3, 0, 0).
  GameObject& ball = world.create({.name = "PLayer_Left", .parent = &rig, .position = {0.0f, 0.0f, 1.0f}});
  GameObject& trail = world.create({.name = "Trail", .parent = &ball, .position = {1.0f, 0.0f, 0.0f}});
  // A quarter turn about y takes +z to +x and +x to -z; the scale doubles the offsets.
  expect_near(ball.position(), {3.0f, 0.0f, 0.0f});
  // Scale and rotation pass down through the ball: (1, 0, 0) becomes (0, 0, -2), added to the
  // ball's (3, 0, 0).
  expect_near(trail.position(), {3.0f, 0.0f, -2.0f});

  rig.set_local_position({0.0f, 5.0f, 0.0f});
  expect_near(ball.position(), {2.0f, 5.0f, 0.0f});
  expect_near(trail.position(), {2.0f, 5.0f, -2.0f});
  // Moves along unturned, unscaled axes: z goes from -2 to 8, where the rig's own axes would have
  // sent the move along x.
  rig.translate({0.0f, 0.0f, 10.0f});
  expect_near(trail.position(), {2.0f, 5.0f, 8.0f});

  ball.set_position({0.0f, 0.0f, 0.0f});
  expect_near(ball.position(), {0.0f, 0.0f, 0.0f});
  // Seen from the rig at (0, 5, 10) the origin is (0, -5, -10); turned back that is (10, -5, 0),
  // and halved (5, -2.5, 0).
  expect_near(ball.local_position(), {5.0f, -2.5f, 0.0f});
  expect_near(trail.position(), {0.0f, 0.0f, -2.0f});
}

}  // namespace
}  // namespace sky::test
