#pragma once
// Frame-time figures for `--stats`: the wall time from one finished frame to the next and the process
// CPU time spent in between (every thread, so a software GL driver's own threads count too). The median
// and 95th percentile are what the game reports at exit, beside what each step of the frame cost on the
// thread that runs it (the autopilot's planning, the world's frame, gathering, GL submission, presenting;
// the game logic is the world's frame less the renderer's three steps) and the draws and triangles
// submitted, each as a mean over the measured frames.
// Storage is reserved up front; recording never allocates until the reserve is used up (about 18 minutes
// at 60 frames a second), after which the oldest figures are overwritten. Warm-up frames (shader
// compilation, first uploads) are left out.
#include <cstddef>
#include <iosfwd>
#include <vector>

namespace sky {

// The steps of a frame that are timed on their own.
enum class FrameStep { planner, world, gather, submit, present };
inline constexpr int k_frame_step_count = 5;

struct FrameStatsSummary {
  size_t frames = 0;  // frames measured (after warm-up)
  double frame_median_ms = 0.0;
  double frame_p95_ms = 0.0;
  double cpu_median_ms = 0.0;
  double cpu_p95_ms = 0.0;
  // Means a frame.
  double planner_ms = 0.0;
  double logic_ms = 0.0;  // the world's frame less gathering, submission and presenting
  double gather_ms = 0.0;
  double submit_ms = 0.0;
  double present_ms = 0.0;
  double draws = 0.0;
  double triangles = 0.0;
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
  // Adds the wall time one step took, counted once the warm-up is over.
  void add_step(FrameStep step, double seconds);
  // Adds what one frame submitted.
  void add_draws(size_t draws, size_t triangles);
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
  size_t measured_ = 0;  // frames recorded since the warm-up or the last restart
  double last_wall_ = -1.0;
  double last_cpu_ = 0.0;
  double step_seconds_[k_frame_step_count] = {};
  double draws_ = 0.0;
  double triangles_ = 0.0;
};

}  // namespace sky
