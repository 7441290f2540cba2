#include "platform/render/dynamic_resolution.h"

#include <gtest/gtest.h>

namespace sky::test {
namespace {

constexpr double k_period = 1.0 / 60.0;

// Runs `frames` frames of `periods` display periods each; the scale after the last.
float run(DynamicResolution& scale, int frames, double periods) {
  float last = scale.scale();
  for (int i = 0; i < frames; ++i) last = scale.frame(periods * k_period);
  return last;
}

TEST(DynamicResolution, SlowFramesStepDownToTheFloorAndNoFurther) {
  DynamicResolution scale({.floor = 0.5f});
  EXPECT_EQ(scale.scale(), 1.0f);
  EXPECT_EQ(run(scale, DynamicResolution::k_window - 1, 1.6), 1.0f) << "one window decides";
  const float first = run(scale, 1, 1.6);
  EXPECT_LT(first, 1.0f);
  EXPECT_GT(first, 0.8f) << "a step at a time";
  EXPECT_EQ(run(scale, 40 * DynamicResolution::k_window, 1.6), 0.5f);
}

// Frames at the display's rate but for one in `every`, which misses its refresh (two periods).
float run_missing(DynamicResolution& scale, int frames, int every) {
  float last = scale.scale();
  for (int i = 1; i <= frames; ++i) last = scale.frame((i % every == 0 ? 2.0 : 1.0) * k_period);
  return last;
}

TEST(DynamicResolution, AScaleIsKeptOnlyWhereItHoldsTheDisplaysRate) {
  DynamicResolution scale;
  // One frame in six late (about 51 frames a second) is too slow.
  EXPECT_LT(run_missing(scale, 2 * DynamicResolution::k_window, 6), 1.0f);
  const float low = scale.scale();
  // One in twenty late (57 a second) is not slow, and not calm enough to try a step up.
  EXPECT_EQ(run_missing(scale, 10 * DynamicResolution::k_first_wait, 20), low);
  EXPECT_GT(run(scale, DynamicResolution::k_first_wait, 1.0), low) << "frames on time try one";
}

TEST(DynamicResolution, ACalmSpellTriesAStepUpAndAFailedTryWaitsTwiceAsLong) {
  DynamicResolution scale;
  run(scale, 3 * DynamicResolution::k_window, 2.0);
  const float low = scale.scale();
  // Frames at the display's rate for the first wait: one step up.
  EXPECT_EQ(run(scale, DynamicResolution::k_first_wait - DynamicResolution::k_window, 1.0), low);
  const float up = run(scale, DynamicResolution::k_window, 1.0);
  EXPECT_GT(up, low);
  // The step up does not hold: back down, and the next try comes only after twice the wait.
  EXPECT_EQ(run(scale, DynamicResolution::k_window, 1.5), low);
  EXPECT_EQ(run(scale, 2 * DynamicResolution::k_first_wait - DynamicResolution::k_window, 1.0), low);
  EXPECT_GT(run(scale, DynamicResolution::k_window, 1.0), low);
  // This one holds through its probe and the calm after it: the scale climbs back to the ceiling.
  EXPECT_EQ(run(scale, 60 * DynamicResolution::k_first_wait, 1.0), 1.0f);
}

TEST(DynamicResolution, StallsAndAFixedRangeAreRespected) {
  DynamicResolution scale({.floor = 0.6f, .ceiling = 0.8f});
  EXPECT_LE(scale.scale(), 0.8f);
  EXPECT_GE(scale.scale(), 0.6f);
  const float top = scale.scale();
  EXPECT_EQ(run(scale, 10 * DynamicResolution::k_window, 30.0), top) << "a hidden page's frames do not count";
  EXPECT_GE(run(scale, 40 * DynamicResolution::k_window, 3.0), 0.6f);
  EXPECT_LT(scale.scale(), top);
}

}  // namespace
}  // namespace sky::test
