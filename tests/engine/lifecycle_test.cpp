// When the engine calls a component's steps: awake on first activation, start once before the first
// update and never in the frame a component was made, late updates after every update, and a walk that
// survives objects removed under it.
#include "tests/engine/engine_fixture.h"

namespace sky::test {
namespace {

using Lines = std::vector<std::string>;

// --- awake waits for the first activation

struct InactiveCase {
  // Becomes the readable suffix of the test's name, through the lambda given at the instantiation.
  const char* name;
  bool parent_inactive;  // active itself, below an inactive parent; otherwise inactive itself
  bool scene_built;      // made by a scene builder rather than by a direct create
};

class AwakeOnFirstActivation : public EngineTest, public ::testing::WithParamInterface<InactiveCase> {
 protected:
  // Exactly one of the two objects starts inactive: the flag switches Holder off and Target on, or
  // the other way round. In both cases the probe's object is inactive in the hierarchy, so adding
  // the probe must not wake it.
  void build() {
    const InactiveCase& c = GetParam();
    GameObject& holder = object("Holder", !c.parent_inactive);
    probe(object("Target", c.parent_inactive, &holder), "t");
  }
};

TEST_P(AwakeOnFirstActivation, WakesOnceWhenFirstActiveInHierarchy) {
  const InactiveCase& c = GetParam();
  if (c.scene_built) {
    world.scenes().add(1, [this](World&) { build(); });
    ASSERT_TRUE(world.load_scene(1));
  } else {
    build();
  }
  // Picks the object that holds the probe back. The lookup has to find inactive objects, since the
  // one wanted is inactive here.
  GameObject& switched = *world.find_any(c.parent_inactive ? "Holder" : "Target");

  frames(3);
  EXPECT_EQ(journal.count("t.awake"), 0);
  EXPECT_EQ(journal.count("t.start"), 0);
  EXPECT_EQ(journal.count("t.update"), 0);

  // A marker of the test's own, so that the steps written by the activation can be cut out of the
  // journal.
  journal.add("activate");
  switched.set_active(true);
  // No frame has run since the switch: awake and on_enable happen inside set_active(), while start
  // waits for the next frame.
  EXPECT_EQ(Lines(std::ranges::find(journal.lines, "activate") + 1, journal.lines.end()),
            (Lines{"t.awake", "t.on_enable"}));
  frames(1);
  EXPECT_EQ(journal.frame(4), (Lines{"t.start", "t.update", "t.late_update"}));

  // Going off and on again repeats on_disable and on_enable, but neither awake nor start.
  switched.set_active(false);
  switched.set_active(true);
  frames(1);
  EXPECT_EQ(journal.count("t.awake"), 1);
  EXPECT_EQ(journal.count("t.on_enable"), 2);
  EXPECT_EQ(journal.count("t.on_disable"), 1);
  EXPECT_EQ(journal.count("t.start"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, AwakeOnFirstActivation,
                         ::testing::Values(InactiveCase{"inactive_self", false, false},
                                           InactiveCase{"inactive_parent", true, false},
                                           InactiveCase{"inactive_self_in_scene", false, true},
                                           InactiveCase{"inactive_parent_in_scene", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- start

TEST_F(EngineTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsForTheEnabledSwitch) {
  GameObject& owner = object("Owner");
  Probe& a = probe(owner, "a");
  // The owner is active, so the probe woke and was enabled as it was added; switching it off now
  // comes before the first frame could start it.
  a.set_enabled(false);
  frames(2);
  // The whole journal is compared, so the two frame markers with nothing after them show that a
  // disabled component gets neither start nor updates.
  EXPECT_EQ(journal.lines, (Lines{"a.awake", "a.on_enable", "a.on_disable", "frame 1", "frame 2"}));

  a.set_enabled(true);
  frames(1);
  EXPECT_EQ(journal.frame(3), (Lines{"a.start", "a.update", "a.late_update"}));

  owner.set_active(false);
  owner.set_active(true);
  frames(1);
  // The off and on steps were written before the marker of frame 4, so they are not part of this
  // slice; what counts is that start is missing.
  EXPECT_EQ(journal.frame(4), (Lines{"a.update", "a.late_update"}));
  EXPECT_EQ(journal.count("a.start"), 1);
}

// A component made during a frame wakes at once but starts and updates only from the next frame on.
class MidFrameComponent : public EngineTest, public ::testing::WithParamInterface<std::tuple<Step, bool>> {};

TEST_P(MidFrameComponent, StartsInTheNextFrame) {
  const auto [made_in, on_own_object] = GetParam();
  GameObject& spawner = object("Spawner");
  probe(spawner, "s", made_in, [&](Probe&) {
    // Without the frame check, a spawner acting in update or late_update would make another "n" in
    // frame 2 as well. The count already reads 1 while the first frame's steps run.
    if (world.frame_count() == 1) probe(on_own_object ? spawner : object("Late"), "n");
  });
  frames(2);

  // Counted one by one instead of comparing the whole frame, because the place of the new lines
  // among the spawner's depends on the step that made them.
  const Lines first = journal.frame(1);
  EXPECT_EQ(std::ranges::count(first, "n.awake"), 1);
  EXPECT_EQ(std::ranges::count(first, "n.on_enable"), 1);
  EXPECT_EQ(std::ranges::count(first, "n.start"), 0);
  EXPECT_EQ(std::ranges::count(first, "n.update"), 0);
  EXPECT_EQ(std::ranges::count(first, "n.late_update"), 0);
  // The same order holds for all six cases: the pending start comes before the updates, and within
  // each pass the spawner's probe goes first because it was added first.
  EXPECT_EQ(journal.frame(2), (Lines{"n.start", "s.update", "n.update", "s.late_update", "n.late_update"}));
}

// Tells apart only the three steps used below; another Step value would be labelled late_update.
std::string mid_frame_case_name(const ::testing::TestParamInfo<std::tuple<Step, bool>>& info) {
  const auto [made_in, on_own_object] = info.param;
  const char* step = made_in == Step::start ? "start" : made_in == Step::update ? "update" : "late_update";
  return std::string("made_in_") + step + (on_own_object ? "_on_own_object" : "_on_new_object");
}

// Three steps times two places for the new component give six cases.
INSTANTIATE_TEST_SUITE_P(Engine, MidFrameComponent,
                         ::testing::Combine(::testing::Values(Step::start, Step::update, Step::late_update),
                                            ::testing::Bool()),
                         mid_frame_case_name);

// --- late update

TEST_F(EngineTest, LateUpdatesRunAfterEveryUpdate) {
  GameObject& a = object("A");
  probe(a, "a");
  // B sits below A, yet its place in each pass matches the order in which the probes were added.
  probe(object("B", true, &a), "b");
  probe(object("C"), "c");
  frames(2);
  // Three complete passes: all starts, then all updates, then all late updates. Running each
  // object through its steps in turn would put a.update before b.start.
  EXPECT_EQ(journal.frame(1), (Lines{"a.start", "b.start", "c.start", "a.update", "b.update", "c.update",
                                     "a.late_update", "b.late_update", "c.late_update"}));
  EXPECT_EQ(journal.frame(2),
            (Lines{"a.update", "b.update", "c.update", "a.late_update", "b.late_update", "c.late_update"}));
}

// --- removal during the walk

struct DestroyCase {
  const char* name;
  // Says where the doomed object stands relative to the probe that destroys it, which decides
  // whether it still gets its update in that frame.
  enum Target { own_object, own_parent, later_object, earlier_object } target;
};

class DestroyDuringUpdate : public EngineTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyDuringUpdate, WalkGoesOnWithoutTheRemovedObject) {
  const DestroyCase::Target target = GetParam().target;
  GameObject* doomed = nullptr;
  GameObject* destroyer = nullptr;
  auto destroy_in_frame_2 = [&](Probe&) {
    // Waiting for frame 2 lets every probe start normally first. It also limits the destroy to one
    // call, as a surviving destroyer goes on updating in frames 3 and 4, when the pointer is no
    // longer valid.
    if (world.frame_count() == 2) world.destroy(*doomed);
  };
  switch (target) {
    case DestroyCase::own_object:
      // One object carries both probes, with the destroying one added first, so the doomed probe
      // loses its update to a neighbour on the same object.
      doomed = destroyer = &object("Doomed");
      break;
    case DestroyCase::own_parent:
      doomed = &object("Doomed");
      // The destroyer goes down with its parent while its own update is still running.
      destroyer = &object("Child", true, doomed);
      break;
    case DestroyCase::later_object:
      destroyer = &object("Destroyer");
      doomed = &object("Doomed");
      break;
    case DestroyCase::earlier_object:
      doomed = &object("Doomed");
      destroyer = &object("Destroyer");
      break;
  }
  // The walk follows the order components were added in.
  if (target == DestroyCase::earlier_object) probe(*doomed, "doomed");
  // Added before the doomed probe in three of the cases, so the removal hits a component the walk
  // has yet to reach.
  probe(*destroyer, "d", Step::update, destroy_in_frame_2);
  if (target != DestroyCase::earlier_object) probe(*doomed, "doomed");
  // Added last, so its steps in frame 2 prove that the walk got past the removal.
  probe(object("Keeper"), "keeper");
  // Taken while the object exists; it must read as empty after the destroy, where the raw pointer
  // would dangle.
  const Ref<GameObject> handle(doomed);

  frames(4);
  const Lines second = journal.frame(2);
  // Only the earlier object had its update before the destroyer ran. None reaches late update, and
  // each is disabled exactly once.
  EXPECT_EQ(std::ranges::count(second, "doomed.update"), target == DestroyCase::earlier_object ? 1 : 0);
  EXPECT_EQ(std::ranges::count(second, "doomed.late_update"), 0);
  EXPECT_EQ(std::ranges::count(second, "doomed.on_disable"), 1);
  for (int frame = 2; frame <= 4; ++frame) {
    EXPECT_EQ(std::ranges::count(journal.frame(frame), "keeper.update"), 1) << "frame " << frame;
    EXPECT_EQ(std::ranges::count(journal.frame(frame), "keeper.late_update"), 1) << "frame " << frame;
  }
  // From the next frame on, the removed object must leave no line at all in the journal.
  for (int frame = 3; frame <= 4; ++frame)
    for (const std::string& line : journal.frame(frame)) EXPECT_FALSE(line.starts_with("doomed.")) << line;
  EXPECT_FALSE(handle);
  EXPECT_EQ(world.find_any("Doomed"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engine, DestroyDuringUpdate,
                         ::testing::Values(DestroyCase{"own_object", DestroyCase::own_object},
                                           DestroyCase{"own_parent", DestroyCase::own_parent},
                                           DestroyCase{"later_object", DestroyCase::later_object},
                                           DestroyCase{"earlier_object", DestroyCase::earlier_object}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test
