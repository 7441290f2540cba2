/*
 * Collects per-frame wall and CPU times in two parallel buffers and running totals of step times
 * and draws, then reduces them to medians, 95th percentiles and means for printing. Control runs
 * once a frame: steps and draws are added while the frame is under way, then its end mark records
 * the times. The `seen_` counter gates both paths, so totals and times start with the same frame.
 * The summary is worked out only on request and changes nothing stored.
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
  // The rank counts from 1. With 10 values, a share of 0.95 gives ceil(9.5) = 10, index 9, the
  // largest; 0.5 gives index 4, the lower of the two middle values, with no averaging.
  if (values.empty()) return 0.0;
  const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
  const size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
  // Only the element at `index` ends up in its sorted place, which is cheaper than a full sort.
  // The reordering touches the by-value copy, so the caller's two buffers stay paired by index.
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
  // The first mark has nothing to measure from (`last_wall_` starts at -1), so it only sets the
  // starting point.
  if (last_wall_ >= 0.0) record(wall - last_wall_, cpu - last_cpu_);
  last_wall_ = wall;
  last_cpu_ = cpu;
}

void FrameStats::record(double frame_seconds, double cpu_seconds) {
  if (++seen_ <= k_warm_up_frames) return;
  ++measured_;
  if (frame_seconds_.size() < k_capacity) {
    frame_seconds_.push_back(frame_seconds);
    cpu_seconds_.push_back(cpu_seconds);
    return;
  }
  // The buffers are full, so `next_` is the oldest entry: it stays 0 while they fill and wraps
  // after the last slot.
  frame_seconds_[next_] = frame_seconds;
  cpu_seconds_[next_] = cpu_seconds;
  next_ = (next_ + 1) % k_capacity;
}

// A frame's steps come before its mark, so they count from the frame that the warm-up's end measures.
void FrameStats::add_step(FrameStep step, double seconds) {
  // `seen_` rises only at the frame's mark: the 11th frame's steps arrive while it is still 10,
  // and `record` then counts that frame as 11.
  if (seen_ >= k_warm_up_frames) step_seconds_[static_cast<int>(step)] += seconds;
}

void FrameStats::add_draws(size_t draws, size_t triangles) {
  if (seen_ < k_warm_up_frames) return;
  draws_ += static_cast<double>(draws);
  triangles_ += static_cast<double>(triangles);
}

void FrameStats::restart() {
  for (double& s : step_seconds_) s = 0.0;
  draws_ = triangles_ = 0.0;
  measured_ = 0;
  frame_seconds_.clear();
  cpu_seconds_.clear();
  // The emptied buffers fill by appending again, so the oldest entry is back at index 0.
  next_ = 0;
  // A restart during the warm-up also ends it; the last mark's clocks are kept, so the next mark
  // still has an interval to record.
  seen_ = std::max(seen_, k_warm_up_frames);
}

FrameStatsSummary FrameStats::summary() const {
  // The figures kept are the newest k_capacity frames; the sums run over every frame measured.
  const double frames = static_cast<double>(std::max<size_t>(measured_, 1));
  const auto ms = [&](FrameStep step) { return step_seconds_[static_cast<int>(step)] / frames * 1e3; };
  // The world step's time includes the three renderer steps: 9 ms with 1, 2 and 4 ms inside leaves
  // 2 ms of logic. Clamping keeps timing jitter from giving a negative figure.
  return FrameStatsSummary{.frames = frame_seconds_.size(),
                           .frame_median_ms = percentile(frame_seconds_, 0.5) * 1e3,
                           .frame_p95_ms = percentile(frame_seconds_, 0.95) * 1e3,
                           .cpu_median_ms = percentile(cpu_seconds_, 0.5) * 1e3,
                           .cpu_p95_ms = percentile(cpu_seconds_, 0.95) * 1e3,
                           .planner_ms = ms(FrameStep::planner),
                           .logic_ms = std::max(0.0, ms(FrameStep::world) - ms(FrameStep::gather) -
                                                         ms(FrameStep::submit) - ms(FrameStep::present)),
                           .gather_ms = ms(FrameStep::gather),
                           .submit_ms = ms(FrameStep::submit),
                           .present_ms = ms(FrameStep::present),
                           .draws = draws_ / frames,
                           .triangles = triangles_ / frames};
}

void FrameStats::print(std::ostream& out) const {
  const FrameStatsSummary s = summary();
  char line[1024];
  // The arguments supply the figures twice, and the frame count comes last among the times in the
  // text but first in the JSON, so a new figure must be added in both places.
  std::snprintf(
      line, sizeof line,
      "frame time: median %.3f ms, p95 %.3f ms; cpu per frame: median %.3f ms, p95 %.3f ms (%zu frames)\n"
      "steps a frame on the main thread: planner %.3f ms, logic %.3f ms, gathering %.3f ms, submission %.3f "
      "ms, present %.3f ms; %.1f draws, %.0f triangles\n"
      "{\"frames\": %zu, \"frame_median_ms\": %.3f, \"frame_p95_ms\": %.3f, \"cpu_median_ms\": %.3f, "
      "\"cpu_p95_ms\": %.3f, \"planner_ms\": %.4f, \"logic_ms\": %.4f, \"gather_ms\": %.4f, \"submit_ms\": "
      "%.4f, \"present_ms\": %.4f, \"draws\": %.1f, \"triangles\": %.0f}\n",
      s.frame_median_ms, s.frame_p95_ms, s.cpu_median_ms, s.cpu_p95_ms, s.frames, s.planner_ms, s.logic_ms,
      s.gather_ms, s.submit_ms, s.present_ms, s.draws, s.triangles, s.frames, s.frame_median_ms,
      s.frame_p95_ms, s.cpu_median_ms, s.cpu_p95_ms, s.planner_ms, s.logic_ms, s.gather_ms, s.submit_ms,
      s.present_ms, s.draws, s.triangles);
  out << line;
}

}  // namespace sky
