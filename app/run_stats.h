#pragma once
// Whole-run figures for `--stats`, beside the renderer's frame times: the time from the process's start to
// the end of its first frame (presented on screen when there is a window); how fast the frame loop ran
// (frames, wall time, frames a second, CPU time a frame) both as a whole and inside the world's frames
// alone, which leaves out what drives the game from outside (the autopilot's planning, scenario
// commands); and the peak resident size. Headless, the world's frames are the simulation: game logic,
// physics and UI layout.
// It does not time single frames (the renderer's FrameStats does); it reads four clocks a frame.
// The process start comes from /proc in clock ticks (10 ms), so the start-up figure errs long, by less
// than a tick.
#include <cstdint>
#include <iosfwd>

namespace sky {

class RunStats final {
 public:
  RunStats();
  // Marks the start of the world's frame; the first call starts the loop's clocks.
  void frame_begin();
  // Marks the end of the world's frame.
  void frame_done();
  // The loop's figures start over with the next frame; start-up stays.
  void restart();
  // Prints the figures as one human-readable line and one JSON line.
  void print(std::ostream& out, bool rendered) const;

 private:
  struct Clocks {
    double wall = 0.0;
    double cpu = 0.0;
  };
  static Clocks now();

  double process_start_ = -1.0;  // on the boot-time clock; negative when /proc cannot say
  double startup_seconds_ = -1.0;
  int64_t frames_ = 0;
  bool started_ = false;
  Clocks loop_start_;
  Clocks frame_start_;
  Clocks loop_;   // from the first frame's start to the last frame's end
  Clocks world_;  // summed over the world's frames
};

}  // namespace sky
