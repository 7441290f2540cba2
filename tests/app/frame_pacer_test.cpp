// Frame pacing of a window: a steady 60 a second where vsync does not hold frames back, nothing added
// where it does, and no burst of short frames after a late one. Times are given, never read.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr double k_period = 1.0 / 60.0;

// Presents `count` frames that each take `work` seconds to make, sleeping as told; returns the clock.
double run_frames(FramePacer& pacer, double now, int count, double work) {
  for (int i = 0; i < count; ++i) {
    now += work;
    now += pacer.sleep_after_frame(now);
  }
  return now;
}

TEST(FramePacer, WithoutVsyncQuickFramesComeSixtyASecond) {
  FramePacer pacer({.vsync = false});
  EXPECT_TRUE(pacer.pacing());
  const double start = run_frames(pacer, 100.0, 1, 0.002);
  const double end = run_frames(pacer, start, 60, 0.002);
  EXPECT_NEAR(end - start, 1.0, 1e-9);
}

TEST(FramePacer, ALateFrameMovesTheCadenceWithoutABurstAfterIt) {
  FramePacer pacer({.vsync = false});
  double now = run_frames(pacer, 0.0, 5, 0.002);
  now += 0.05;  // a hitch of three periods
  EXPECT_EQ(pacer.sleep_after_frame(now), 0.0);
  now += 0.002;
  EXPECT_NEAR(pacer.sleep_after_frame(now), k_period - 0.002, 1e-9);
}

TEST(FramePacer, AVsyncThatHoldsFramesBackIsLeftAlone) {
  struct Case {
    int display_hz;
  };
  for (const Case c : {Case{0}, Case{60}, Case{120}}) {
    FramePacer pacer({.vsync = true, .display_hz = c.display_hz});
    const double refresh = c.display_hz ? 1.0 / c.display_hz : k_period;
    double now = 0.0;
    for (int i = 0; i < 300; ++i) {
      now += refresh;
      EXPECT_EQ(pacer.sleep_after_frame(now), 0.0) << c.display_hz << " Hz, frame " << i;
    }
    EXPECT_FALSE(pacer.pacing());
  }
}

TEST(FramePacer, AVsyncThatDoesNotWaitIsPacedOnceSeen) {
  FramePacer pacer({.vsync = true, .display_hz = 60});
  double now = 0.0;
  for (int i = 0; i < 30; ++i) {
    now += 0.003;
    EXPECT_EQ(pacer.sleep_after_frame(now), 0.0) << "frame " << i;
  }
  EXPECT_FALSE(pacer.pacing());
  const double start = run_frames(pacer, now, 1, 0.003);  // the thirtieth frame after the first shows it
  EXPECT_TRUE(pacer.pacing());
  EXPECT_NEAR(run_frames(pacer, start, 60, 0.003) - start, 1.0, 1e-9);
}

}  // namespace
}  // namespace sky
