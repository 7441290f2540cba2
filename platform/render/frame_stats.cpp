/*
 * Times frames and reduces the figures to medians and 95th percentiles. frame_done turns clock
 * readings into differences from its previous call and hands them to record, which drops the
 * warm-up and fills two parallel vectors used as a ring. Nothing is ordered until summary works on
 * copies, so recording stays cheap.
 */
#include "platform/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "base/clocks.h"

namespace sky {
namespace {

// Nearest-rank percentile of an unsorted copy.
double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  // Ten values at 0.95 give rank ceil(9.5) = 10, so index 9; four at 0.5 give index 1. The clamp
  // keeps rank 0 from wrapping below zero.
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
  const size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
  return values[index];
}

}  // namespace

FrameStats::FrameStats() {
  frame_seconds_.reserve(k_capacity);
  cpu_seconds_.reserve(k_capacity);
}

void FrameStats::frame_done() {
  const double wall = clock_seconds(CLOCK_MONOTONIC);
  const double cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
  // The first call has no earlier mark, shown by the negative start value, so it only sets the
  // marks.
  if (last_wall_ >= 0.0) record(wall - last_wall_, cpu - last_cpu_);
  last_wall_ = wall;
  last_cpu_ = cpu;
}

void FrameStats::record(double frame_seconds, double cpu_seconds) {
  if (++seen_ <= k_warm_up_frames) return;
  if (frame_seconds_.size() < k_capacity) {
    frame_seconds_.push_back(frame_seconds);
    cpu_seconds_.push_back(cpu_seconds);
    return;
  }
  // Once full, next_ is the oldest slot; both vectors are written at it, so a frame's two figures
  // stay paired.
  frame_seconds_[next_] = frame_seconds;
  cpu_seconds_[next_] = cpu_seconds;
  next_ = (next_ + 1) % k_capacity;
}

void FrameStats::restart() {
  frame_seconds_.clear();
  cpu_seconds_.clear();
  next_ = 0;
  // With the count at 10 or more, the next record is stored even if the warm-up was still running.
  seen_ = std::max(seen_, k_warm_up_frames);
}

FrameStatsSummary FrameStats::summary() const {
  return FrameStatsSummary{.frames = frame_seconds_.size(),
                           .frame_median_ms = percentile(frame_seconds_, 0.5) * 1e3,
                           .frame_p95_ms = percentile(frame_seconds_, 0.95) * 1e3,
                           .cpu_median_ms = percentile(cpu_seconds_, 0.5) * 1e3,
                           .cpu_p95_ms = percentile(cpu_seconds_, 0.95) * 1e3};
}

void FrameStats::print(std::ostream& out) const {
  const FrameStatsSummary s = summary();
  char line[320];
  std::snprintf(
      line, sizeof line,
      "frame time: median %.3f ms, p95 %.3f ms; cpu per frame: median %.3f ms, p95 %.3f ms (%zu frames)\n"
      "{\"frames\": %zu, \"frame_median_ms\": %.3f, \"frame_p95_ms\": %.3f, \"cpu_median_ms\": %.3f, "
      "\"cpu_p95_ms\": %.3f}\n",
      s.frame_median_ms, s.frame_p95_ms, s.cpu_median_ms, s.cpu_p95_ms, s.frames, s.frames, s.frame_median_ms,
      s.frame_p95_ms, s.cpu_median_ms, s.cpu_p95_ms);
  out << line;
}

}  // namespace sky
