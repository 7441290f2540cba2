// Scene loads: deferred to the end of the frame, keeping the surviving objects, refusing an index with no
// scene; and the persistent single instance across a reload of the boot scene.
#include "engine/single_instance.h"
#include "tests/engine/engine_fixture.h"

namespace sky::test {
namespace {

using Lines = std::vector<std::string>;

// --- deferred loads

TEST_F(EngineTest, LoadSceneTakesEffectAfterTheFrameAndKeepsSurvivingObjects) {
  bool accepted = false;
  bool late_step_saw_old_scene = false;
  world.scenes().add(0, [&](World&) {
    probe(object("Boot"), "boot", Step::update, [&](Probe&) {
      if (world.frame_count() == 2) accepted = world.load_scene(1);
    });
    probe(object("Late"), "late", Step::late_update, [&](Probe&) {
      if (world.frame_count() == 2) late_step_saw_old_scene = world.find("Boot") && world.scene_index() == 0;
    });
  });
  world.scenes().add(1, [&](World&) { probe(object("Level"), "level"); });
  ASSERT_TRUE(world.load_scene(0));
  EXPECT_EQ(world.scene_index(), 0);
  GameObject& keeper = object("Keeper");
  world.dont_destroy_on_load(keeper);
  probe(keeper, "keeper");

  frames(2);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(late_step_saw_old_scene);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_EQ(world.find("Boot"), nullptr);
  EXPECT_EQ(world.find("Late"), nullptr);
  EXPECT_NE(world.find("Level"), nullptr);
  EXPECT_EQ(world.find("Keeper"), &keeper);
  // The old scene goes after every step of the frame; the new one wakes at once.
  EXPECT_EQ(journal.frame(2), (Lines{"boot.update", "late.update", "keeper.update", "boot.late_update",
                                     "late.late_update", "keeper.late_update", "boot.on_disable",
                                     "late.on_disable", "level.awake", "level.on_enable"}));
  frames(1);
  EXPECT_EQ(journal.frame(3), (Lines{"level.start", "keeper.update", "level.update", "keeper.late_update",
                                     "level.late_update"}));
  EXPECT_EQ(journal.count("keeper.awake"), 1);
}

TEST_F(EngineTest, LoadSceneRefusesAnIndexWithNoSceneAndTheSceneStays) {
  world.scenes().add(1, [&](World&) { probe(object("Level"), "level"); });
  ASSERT_TRUE(world.load_scene(1));
  GameObject* level = world.find("Level");
  take_log_lines();

  for (int index : {2, -1, 61}) {
    EXPECT_FALSE(world.load_scene(index)) << index;
    const std::vector<std::string> log = take_log_lines();
    ASSERT_EQ(log.size(), 1u) << index;
    EXPECT_NE(log[0].find(std::to_string(index)), std::string::npos) << log[0];
  }
  bool accepted_in_frame = true;
  probe(*level, "asker", Step::update, [&](Probe&) { accepted_in_frame = world.load_scene(5); });
  frames(2);
  EXPECT_FALSE(accepted_in_frame);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_EQ(world.find("Level"), level);
  EXPECT_EQ(journal.count("level.awake"), 1);
}

// The app's first load runs outside a frame; a load asked for from an awake of that scene replaces it at
// once, and the objects it removed never wake.
TEST_F(EngineTest, LoadSceneFromAnAwakeOutsideAFrameReplacesTheWakingScene) {
  world.scenes().add(0, [&](World&) {
    probe(object("Boot"), "boot", Step::awake, [&](Probe&) { world.load_scene(1); });
    probe(object("Other"), "other");
  });
  world.scenes().add(1, [&](World&) { probe(object("Level"), "level"); });
  ASSERT_TRUE(world.load_scene(0));
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_EQ(world.find("Boot"), nullptr);
  EXPECT_EQ(world.find("Other"), nullptr);
  EXPECT_EQ(journal.count("other.awake"), 0);
  EXPECT_EQ(journal.count("level.awake"), 1);
  frames(2);
  EXPECT_EQ(journal.frame(1), (Lines{"level.start", "level.update", "level.late_update"}));
  EXPECT_EQ(journal.count("boot.update"), 0);
}

// --- persistent single instance

// Holds the class-wide instance the way the game's persistent components do.
class Keeper final : public ComponentOf<Keeper> {
 public:
  static Ref<Keeper> instance;
  int state = 0;
  void awake() override { claim_single_instance(*this, instance); }
};
Ref<Keeper> Keeper::instance;

class SingleInstance : public EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  SingleInstance() {
    Keeper::instance.reset();  // a fresh process
    world.scenes().add(0, [this](World&) {
      GameObject& ui = object("UI", starts_active());
      ui.add<Keeper>();
      probe(ui, "ui");
      probe(object("Panel", true, &ui), "panel");
      fresh = &ui;
    });
    world.scenes().add(1, [this](World&) { object("Level"); });
  }
  ~SingleInstance() override { Keeper::instance.reset(); }

  bool starts_active() const { return GetParam(); }
  // Loads the boot scene and, when its "UI" starts inactive, activates it a frame later (as the
  // loading screen does).
  void boot() {
    ASSERT_TRUE(world.load_scene(0));
    if (!starts_active()) {
      frames(1);
      fresh->set_active(true);
    }
    frames(1);
  }

  GameObject* fresh = nullptr;  // the "UI" the last boot scene build made
};

TEST_P(SingleInstance, SecondCopyRemovesItselfAndTheFirstKeepsItsState) {
  boot();
  GameObject* original = world.find("UI");
  ASSERT_NE(original, nullptr);
  Keeper* kept = original->get<Keeper>();
  EXPECT_EQ(Keeper::instance.get(), kept);
  kept->state = 5;
  const Ref<GameObject> original_handle(original);

  ASSERT_TRUE(world.load_scene(1));
  frames(1);
  EXPECT_EQ(world.find("UI"), original);

  boot();
  EXPECT_EQ(world.find("UI"), original_handle.get());
  EXPECT_EQ(original->get<Keeper>()->state, 5);
  EXPECT_EQ(Keeper::instance.get(), kept);
  EXPECT_EQ(std::ranges::count_if(world.roots(), [](GameObject* o) { return o->name() == "UI"; }), 1);
  EXPECT_EQ(world.find_any("Panel"), original->child(0));
  // The copy's other components and children did nothing: only the first copy ever woke.
  EXPECT_EQ(journal.count("ui.awake"), 1);
  EXPECT_EQ(journal.count("ui.start"), 1);
  EXPECT_EQ(journal.count("panel.awake"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, SingleInstance, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "starts_active" : "starts_inactive"; });

}  // namespace
}  // namespace sky::test
