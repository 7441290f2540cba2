#pragma once
// Keeps a window from making frames faster than 60 a second where the display's vsync does not hold it
// back: with vsync refused, at once; with vsync granted but frames still coming much faster than the
// display refreshes (a virtual display, some drivers), from the first half second that shows it.
// It only says how long to sleep after a frame and keeps a steady cadence (a late frame starts the next
// one at once, without a burst to catch up); the caller sleeps. It does not touch headless, fixed-step or
// --uncapped runs, which the caller never paces.
namespace sky {

struct FramePacerDesc {
  bool vsync = true;   // the window's swap interval was granted
  int display_hz = 0;  // the display's refresh rate; 0 when unknown (taken as 60)
  double period = 1.0 / 60.0;
};

class FramePacer final {
 public:
  explicit FramePacer(FramePacerDesc desc);

  // A frame was presented at `now` (seconds of a steady clock): the seconds to sleep before the next.
  double sleep_after_frame(double now);
  // Frames are being paced (vsync refused, or seen not to hold frames back).
  bool pacing() const { return pacing_; }

 private:
  void watch_vsync(double now);

  double period_;
  double display_period_;
  bool pacing_;
  double deadline_ = -1.0;
  double watch_start_ = -1.0;
  int watched_frames_ = 0;
};

}  // namespace sky
