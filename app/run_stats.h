#pragma once
// Whole-run figures for `--stats`, beside the renderer's frame times: the time from the process's start to
// the end of its first frame (presented on screen when there is a window), how fast the frame loop ran
// (frames, wall time, frames a second, CPU time a frame: headless, that is the simulation's own speed)
// and the peak resident size.
// It does not time single frames (the renderer's FrameStats does); it reads two clocks once a frame.
// The loop figures count the frames after the first, which starts their clocks. The process start comes
// from /proc in clock ticks (10 ms), so the start-up figure errs long, by less than a tick.
#include <cstdint>
#include <iosfwd>

namespace sky {

class RunStats final {
 public:
  RunStats();
  // Marks the end of a frame.
  void frame_done();
  // Prints the figures as one human-readable line and one JSON line.
  void print(std::ostream& out, bool rendered) const;

 private:
  double process_start_ = -1.0;  // on the boot-time clock, or negative when /proc cannot say
  double startup_seconds_ = -1.0;
  int64_t frames_ = -1;  // frames since the clocks started
  double loop_wall_start_ = 0.0;
  double loop_cpu_start_ = 0.0;
  double loop_wall_ = 0.0;
  double loop_cpu_ = 0.0;
};

}  // namespace sky
