#pragma once
// Frame-time figures for `--stats`: the wall time from one finished frame to the next and the process
// CPU time spent in between (every thread, so a software GL driver's own threads count too). The median
// and 95th percentile are what the game reports at exit.
// Storage is reserved up front; recording never allocates until the reserve is used up (about 18 minutes
// at 60 frames a second), after which the oldest figures are overwritten. Warm-up frames (shader
// compilation, first uploads) are left out.
#include <cstddef>
#include <iosfwd>
#include <vector>

namespace sky {

struct FrameStatsSummary {
  size_t frames = 0;  // frames measured (after warm-up)
  double frame_median_ms = 0.0;
  double frame_p95_ms = 0.0;
  double cpu_median_ms = 0.0;
  double cpu_p95_ms = 0.0;
};

class FrameStats final {
 public:
  static constexpr size_t k_warm_up_frames = 10;
  static constexpr size_t k_capacity = 1 << 16;

  FrameStats();
  // Marks the end of a frame: the clocks are read and the time since the previous mark recorded.
  void frame_done();
  // Records one frame directly (tests, and callers with their own clocks).
  void record(double frame_seconds, double cpu_seconds);
  // Forgets the figures so far; the next frame is measured without a new warm-up.
  void restart();
  FrameStatsSummary summary() const;
  // Prints the summary as one human-readable line and one JSON line.
  void print(std::ostream& out) const;

 private:
  std::vector<double> frame_seconds_;
  std::vector<double> cpu_seconds_;
  size_t next_ = 0;
  size_t seen_ = 0;
  double last_wall_ = -1.0;
  double last_cpu_ = 0.0;
};

}  // namespace sky
