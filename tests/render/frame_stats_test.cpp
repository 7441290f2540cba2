/*
 * Feeds FrameStats known times in seconds and checks the summary in milliseconds. Steps and draws
 * added before a record() belong to the frame it closes; the first k_warm_up_frames are dropped
 * with their steps. summary() and print() then report on the frames kept, and restart() clears
 * those without asking for another warm-up.
 */
#include "platform/render/frame_stats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sky {
namespace {

TEST(FrameStats, LeavesOutWarmUpAndTakesNearestRankPercentiles) {
  FrameStats stats;
  for (size_t i = 0; i < FrameStats::k_warm_up_frames; ++i) stats.record(1.0, 1.0);  // shader compiles
  // Frames of 1 to 100 ms, each with half as much CPU time. Nearest rank picks the 50th and 95th
  // values, 50 and 95 ms, where averaging the middle two would give 50.5.
  for (int ms = 1; ms <= 100; ++ms) stats.record(ms / 1000.0, ms / 2000.0);
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, 100u);
  EXPECT_NEAR(s.frame_median_ms, 50.0, 1e-9);
  EXPECT_NEAR(s.frame_p95_ms, 95.0, 1e-9);
  EXPECT_NEAR(s.cpu_median_ms, 25.0, 1e-9);
  EXPECT_NEAR(s.cpu_p95_ms, 47.5, 1e-9);

  std::ostringstream out;
  stats.print(out);
  EXPECT_NE(out.str().find("\"frame_median_ms\": 50.000"), std::string::npos) << out.str();
}

TEST(FrameStats, EmptyAndOverflowingRecordsStaySane) {
  FrameStats stats;
  EXPECT_EQ(stats.summary().frames, 0u);
  EXPECT_EQ(stats.summary().frame_median_ms, 0.0);
  // Fills the record exactly with 10 ms frames. The median stays at 10 only while the 1000 newer
  // ones are less than half of k_capacity.
  for (size_t i = 0; i < FrameStats::k_warm_up_frames + FrameStats::k_capacity; ++i) stats.record(0.010, 0.0);
  for (int i = 0; i < 1000; ++i) stats.record(0.002, 0.0);  // the newest replace the oldest
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, FrameStats::k_capacity);
  EXPECT_NEAR(s.frame_median_ms, 10.0, 1e-9);
}

TEST(FrameStats, RestartForgetsEarlierFramesWithoutASecondWarmUp) {
  FrameStats stats;
  for (size_t i = 0; i < FrameStats::k_warm_up_frames + 50; ++i) stats.record(0.001, 0.0);  // a cheap screen
  stats.restart();
  for (int i = 0; i < 5; ++i) stats.record(0.008, 0.004);
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, 5u);
  EXPECT_NEAR(s.frame_median_ms, 8.0, 1e-9);
  EXPECT_NEAR(s.cpu_p95_ms, 4.0, 1e-9);
}

TEST(FrameStats, FrameDoneMeasuresBetweenMarks) {
  FrameStats stats;
  // N marks give N - 1 intervals, so three marks beyond the warm-up leave two frames.
  for (size_t i = 0; i < FrameStats::k_warm_up_frames + 3; ++i) stats.frame_done();
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, 2u);  // the first mark only starts the clocks
  EXPECT_GE(s.frame_median_ms, 0.0);
}

TEST(FrameStats, StepsAreMeansOverMeasuredFramesAndLogicIsTheWorldLessTheRenderer) {
  FrameStats stats;
  for (size_t i = 0; i < FrameStats::k_warm_up_frames; ++i) {
    stats.add_step(FrameStep::world, 1.0);  // warm-up steps are left out too
    stats.add_draws(1000, 1000000);
    stats.record(1.0, 1.0);
  }
  for (int i = 0; i < 4; ++i) {
    stats.add_step(FrameStep::planner, 0.0005);
    // The world step contains gather, submit and present: 4.0 - 0.2 - 1.0 - 1.8 leaves 1.0 ms of
    // logic. The planner's 0.5 is not taken off.
    stats.add_step(FrameStep::world, 0.004);
    stats.add_step(FrameStep::gather, 0.0002);
    stats.add_step(FrameStep::submit, 0.001);
    stats.add_step(FrameStep::present, 0.0018);
    stats.add_draws(90, 4500);
    stats.record(0.005, 0.01);
  }
  FrameStatsSummary s = stats.summary();
  EXPECT_NEAR(s.planner_ms, 0.5, 1e-9);
  EXPECT_NEAR(s.logic_ms, 1.0, 1e-9);
  EXPECT_NEAR(s.gather_ms, 0.2, 1e-9);
  EXPECT_NEAR(s.submit_ms, 1.0, 1e-9);
  EXPECT_NEAR(s.present_ms, 1.8, 1e-9);
  EXPECT_NEAR(s.draws, 90.0, 1e-9);
  EXPECT_NEAR(s.triangles, 4500.0, 1e-9);
  std::ostringstream out;
  stats.print(out);
  EXPECT_NE(out.str().find("\"logic_ms\": 1.0000"), std::string::npos) << out.str();

  stats.restart();
  // One frame with 2 ms of submit: had the earlier four stayed, the mean would be 1.2. Logic would
  // come to 0 - 2, so it is held at zero.
  stats.add_step(FrameStep::submit, 0.002);
  stats.record(0.005, 0.01);
  s = stats.summary();
  EXPECT_NEAR(s.submit_ms, 2.0, 1e-9);
  EXPECT_EQ(s.planner_ms, 0.0);
  EXPECT_EQ(s.logic_ms, 0.0);  // never below zero, even with no world step timed
}

}  // namespace
}  // namespace sky
