#include "platform/render/dynamic_resolution.h"

#include <algorithm>
#include <array>

namespace sky {
namespace {

// Each step draws about a quarter fewer pixels than the one above it.
constexpr std::array<float, 9> k_steps{1.0f, 0.87f, 0.75f, 0.66f, 0.58f, 0.5f, 0.43f, 0.37f, 0.3f};
// A window averaging this many periods is too slow: about one frame in ten missed the display's refresh
// (54 frames a second), so a scale that holds only 50 or 55 a second is not kept.
constexpr double k_slow = 1.1;
// And one within this many is calm: all but on time, so a step up is tried only from a scale that holds
// the display's rate.
constexpr double k_calm = 1.03;
constexpr double k_stall = 0.25;

}  // namespace

DynamicResolution::DynamicResolution(DynamicResolutionDesc desc) : desc_(desc) {
  // The highest step not above the ceiling, and the lowest not below the floor.
  const int count = static_cast<int>(k_steps.size());
  while (top_ < count - 1 && k_steps[static_cast<size_t>(top_)] > desc_.ceiling + 1e-4f) ++top_;
  bottom_ = top_;
  while (bottom_ < count - 1 && k_steps[static_cast<size_t>(bottom_) + 1] >= desc_.floor - 1e-4f) ++bottom_;
  level_ = top_;
}

float DynamicResolution::scale() const {
  return k_steps[static_cast<size_t>(level_)];
}

float DynamicResolution::frame(double seconds) {
  if (seconds <= 0.0 || seconds > k_stall) return scale();
  window_sum_ += seconds;
  if (++window_frames_ < k_window) return scale();
  const double mean = window_sum_ / window_frames_ / desc_.period;
  window_sum_ = 0.0;
  window_frames_ = 0;
  if (mean > k_slow) {
    // A step up that did not hold makes the next try wait twice as long.
    if (probe_left_ > 0) wait_ = std::min(wait_ * 2, k_longest_wait);
    probe_left_ = 0;
    calm_frames_ = 0;
    step(+1);
    return scale();
  }
  if (probe_left_ > 0) probe_left_ = std::max(0, probe_left_ - k_window);
  calm_frames_ = mean <= k_calm ? calm_frames_ + k_window : 0;
  if (calm_frames_ >= wait_ && probe_left_ == 0 && level_ > top_) {
    calm_frames_ = 0;
    probe_left_ = k_probe;
    step(-1);
  }
  return scale();
}

void DynamicResolution::step(int by) {
  level_ = std::clamp(level_ + by, top_, bottom_);
}

}  // namespace sky
