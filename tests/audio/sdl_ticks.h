#pragma once
// Puts SDL_mixer at the start of SDL's millisecond clock, where `SDL_GetTicks()` reads 0, whenever a test
// asks: this test binary defines `SDL_GetTicks` itself, and the dynamic linker gives the executable's
// definition to the libraries it loads, so the mixer reads this clock (SDL's own code keeps its own).
// Left alone it reads SDL's clock as SDL does. While a `TimerStart` lives, the clock reads as a timer that
// started when it was made (as SDL's does at its start, and again when it wraps after 49.7 days): 0 for
// `k_first_tick_ms`, then 1, 2, ... A real timer's first tick lasts 1 ms, which a busy machine could carry
// a test past before it pauses (a mixer that drops such pauses would then look right); this one lasts 20.
// It does not stand still: like SDL's, it moves on by itself, so a wait for a later tick ends.
#include <SDL.h>

namespace sky {

constexpr Uint64 k_first_tick_ms = 20;

class TimerStart {
 public:
  // From now on the clock reads 0 until k_first_tick_ms have passed. One at a time.
  TimerStart();
  // The clock reads SDL's own again.
  ~TimerStart();
  TimerStart(const TimerStart&) = delete;
  TimerStart& operator=(const TimerStart&) = delete;
};

}  // namespace sky
