#include "app/frame_pacer.h"

#include <algorithm>

namespace sky {
namespace {

// Thirty frames in well under thirty of the display's refreshes: the swap did not wait for it.
constexpr int k_watched_frames = 30;
constexpr double k_too_fast = 0.75;

}  // namespace

FramePacer::FramePacer(FramePacerDesc desc)
    : period_(desc.period),
      display_period_(desc.display_hz > 0 ? 1.0 / desc.display_hz : desc.period),
      pacing_(!desc.vsync) {}

double FramePacer::sleep_after_frame(double now) {
  if (!pacing_) watch_vsync(now);
  if (!pacing_) return 0.0;
  // Each frame is due one period after the last one's due time; a frame that ran late moves the cadence
  // rather than leaving a debt of short frames behind it.
  deadline_ = deadline_ < 0.0 ? now + period_ : std::max(deadline_ + period_, now);
  return deadline_ - now;
}

void FramePacer::watch_vsync(double now) {
  if (watch_start_ < 0.0) {
    watch_start_ = now;
    return;
  }
  if (++watched_frames_ < k_watched_frames) return;
  pacing_ = now - watch_start_ < k_too_fast * display_period_ * k_watched_frames;
  watch_start_ = now;
  watched_frames_ = 0;
}

}  // namespace sky
