// Timed sequences: when a wait resumes, that a routine ends with its object's deactivation or removal
// (also from inside its own step), and that paused game time holds both updates and waits.
#include "tests/engine/engine_fixture.h"

namespace sky::test {
namespace {

class Sequencer;

struct SequenceDesc {
  // Written through without a null check, so each test sets it and keeps the vector alive while
  // frames run.
  std::vector<uint64_t>* step_frames = nullptr;  // the frame each step ran in
  std::vector<double> waits;                     // one wait after each step but the last
  std::function<void(Sequencer&, size_t step)> act = {};
};

// Starts its routine in `start`, so its first step runs in frame 1.
class Sequencer final : public ComponentOf<Sequencer> {
 public:
  explicit Sequencer(SequenceDesc desc) : desc_(std::move(desc)) {}
  void start() override { start_routine(run()); }

 private:
  // Each pass records the frame, acts, then waits; with waits {1.0} step 0 waits one second and
  // step 1, equal to the count of waits, ends the routine before `waits` is indexed out of range.
  Routine run() {
    for (size_t step = 0;; ++step) {
      desc_.step_frames->push_back(world().frame_count());
      // May deactivate or destroy this very object, yet `desc_` is read again right after; the
      // component has to stay alive until the step reaches its next wait.
      if (desc_.act) desc_.act(*this, step);
      if (step == desc_.waits.size()) co_return;
      co_await wait_seconds(desc_.waits[step]);
    }
  }

  SequenceDesc desc_;
};

using Frames = std::vector<uint64_t>;

// --- waits

struct WaitCase {
  const char* name;
  double seconds;
  uint64_t resume_frame;  // started in frame 1, at fixed frames of 1/60 s
};

class RoutineWait : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWait, ResumesOnThePinnedFrame) {
  Frames steps;
  object("Owner").add<Sequencer>(SequenceDesc{.step_frames = &steps, .waits = {GetParam().seconds}});
  // Two frames more than needed, so that a surplus step would be recorded as well.
  frames(static_cast<int>(GetParam().resume_frame) + 2);
  EXPECT_EQ(steps, (Frames{1, GetParam().resume_frame}));
}

// A wait ends in the first later frame by which its time has passed: 1.5 frames from frame 1 falls
// due between 2 and 3 and resumes in 3, one second is 60 frames and resumes in 61, and zero still
// gives up the current frame.
INSTANTIATE_TEST_SUITE_P(Engine, RoutineWait,
                         ::testing::Values(WaitCase{"zero", 0.0, 2}, WaitCase{"a_millisecond", 0.001, 2},
                                           WaitCase{"half_a_frame", k_frame / 2, 2},
                                           WaitCase{"one_frame", k_frame, 2},
                                           WaitCase{"one_and_a_half_frames", 1.5 * k_frame, 3},
                                           WaitCase{"one_second", 1.0, 61},
                                           WaitCase{"two_seconds", 2.0, 121}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the end of a routine

struct EndCase {
  const char* name;
  // The test body applies the first three between frames, the Switcher's update the fourth, and
  // the routine's own `act` the last two.
  enum How {
    deactivated_between_frames,
    parent_deactivated,
    removed_between_frames,
    deactivated_by_an_update_in_its_resume_frame,
    deactivates_itself_in_its_step,
    removes_itself_in_its_step,
  } how;
};

class RoutineEnd : public EngineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnd, LaterStepsNeverRun) {
  const EndCase::How how = GetParam().how;
  GameObject& holder = object("Holder");
  GameObject& owner = object("Owner", true, &holder);
  Frames steps;
  Frames sibling_steps;  // another routine of the same object, which ends with it
  Frames bystander_steps;
  const std::vector<double> waits{k_frame, k_frame, k_frame};
  // Added before the acting routine, so its first step is recorded before that one can end the
  // object in frame 1.
  owner.add<Sequencer>(SequenceDesc{.step_frames = &sibling_steps, .waits = waits});
  owner.add<Sequencer>(
      SequenceDesc{.step_frames = &steps, .waits = waits, .act = [how](Sequencer& self, size_t) {
                     if (how == EndCase::deactivates_itself_in_its_step) self.game_object().set_active(false);
                     if (how == EndCase::removes_itself_in_its_step) self.world().destroy(self.game_object());
                   }});
  object("Bystander").add<Sequencer>(SequenceDesc{.step_frames = &bystander_steps, .waits = waits});
  // Frame 2 is when the first wait is due. The expected steps hold only if updates run before
  // waits resume and the resume then sees the deactivation.
  probe(object("Switcher"), "switcher", Step::update, [&](Probe&) {
    if (how == EndCase::deactivated_by_an_update_in_its_resume_frame && world.frame_count() == 2)
      owner.set_active(false);
  });
  // Tells whether the owner still exists; `owner` itself must not be touched once removed.
  const Ref<GameObject> owner_handle(&owner);

  frames(1);
  if (how == EndCase::deactivated_between_frames) owner.set_active(false);
  if (how == EndCase::parent_deactivated) holder.set_active(false);
  if (how == EndCase::removed_between_frames) world.destroy(owner);
  frames(4);
  // Becoming active again must not revive an ended routine, and the four frames after it leave
  // room for all three remaining steps.
  if (owner_handle) {
    holder.set_active(true);
    owner.set_active(true);
  }
  frames(4);

  EXPECT_EQ(steps, (Frames{1}));
  EXPECT_EQ(sibling_steps, (Frames{1}));
  EXPECT_EQ(bystander_steps, (Frames{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RoutineEnd,
    ::testing::Values(EndCase{"deactivated_between_frames", EndCase::deactivated_between_frames},
                      EndCase{"parent_deactivated", EndCase::parent_deactivated},
                      EndCase{"removed_between_frames", EndCase::removed_between_frames},
                      EndCase{"deactivated_by_an_update_in_its_resume_frame",
                              EndCase::deactivated_by_an_update_in_its_resume_frame},
                      EndCase{"deactivates_itself_in_its_step", EndCase::deactivates_itself_in_its_step},
                      EndCase{"removes_itself_in_its_step", EndCase::removes_itself_in_its_step}),
    [](const auto& info) { return std::string(info.param.name); });

// --- paused game time

TEST_F(EngineTest, PausedGameTimeRunsNoUpdatesAndHoldsWaitsWhileThePlatformClockRuns) {
  GameObject& owner = object("Owner");
  probe(owner, "p");
  Frames steps;
  owner.add<Sequencer>(SequenceDesc{.step_frames = &steps, .waits = {1.0}});
  frames(1);
  const double game_time = world.time();
  const double platform_time = world.platform_time();
  const int updates = journal.count("p.update");

  world.set_game_paused(true);
  // Two seconds, twice the wait, so a wait measured on the platform clock would end during the
  // pause.
  frames(120);  // frames 2 to 121
  EXPECT_EQ(journal.count("p.update"), updates);
  EXPECT_EQ(journal.count("p.late_update"), updates);
  EXPECT_EQ(world.time(), game_time);
  EXPECT_EQ(world.delta_time(), 0.0f);
  EXPECT_NEAR(world.platform_time(), platform_time + 2.0, 1e-9);
  EXPECT_EQ(steps, (Frames{1}));

  world.set_game_paused(false);
  frames(59);
  EXPECT_EQ(steps, (Frames{1}));
  EXPECT_EQ(journal.count("p.update"), updates + 59);
  // The wait needs 60 running frames after frame 1; 59 have passed, and with the 120 paused ones
  // this frame is number 1 + 120 + 60 = 181.
  frames(1);
  EXPECT_EQ(steps, (Frames{1, 181}));
}

}  // namespace
}  // namespace sky::test
