/*
 * Feeds frame and CPU times in seconds to a fresh FrameStats and reads the summary back in
 * milliseconds. Samples first use up a warm-up allowance that is never counted, then fill a store
 * of fixed capacity, so a test that wants known figures must feed the warm-up frames first.
 */
#include "platform/render/frame_stats.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sky {
namespace {

TEST(FrameStats, LeavesOutWarmUpAndTakesNearestRankPercentiles) {
  FrameStats stats;
  for (size_t i = 0; i < FrameStats::k_warm_up_frames; ++i) stats.record(1.0, 1.0);  // shader compiles
  for (int ms = 1; ms <= 100; ++ms) stats.record(ms / 1000.0, ms / 2000.0);
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, 100u);
  // With the samples 1 to 100 ms, nearest rank picks the 50th and 95th values themselves;
  // interpolating would give a median of 50.5.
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
  for (size_t i = 0; i < FrameStats::k_warm_up_frames + FrameStats::k_capacity; ++i) stats.record(0.010, 0.0);
  // The median stays at 10 ms only while these 1000 short frames are fewer than half the store, so
  // k_capacity must be above 2000.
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
  // N marks bound N - 1 intervals: warm-up + 3 marks give warm-up + 2 intervals, of which 2 count.
  for (size_t i = 0; i < FrameStats::k_warm_up_frames + 3; ++i) stats.frame_done();
  const FrameStatsSummary s = stats.summary();
  EXPECT_EQ(s.frames, 2u);  // the first mark only starts the clocks
  EXPECT_GE(s.frame_median_ms, 0.0);
}

}  // namespace
}  // namespace sky
