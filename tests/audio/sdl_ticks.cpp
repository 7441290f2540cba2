#include "tests/audio/sdl_ticks.h"

#include <atomic>

namespace sky {
namespace {

// SDL's 64-bit clock at which the restarted clock leaves tick 0; 0 while SDL's own is read.
std::atomic<Uint64> g_first_tick_ends{0};

}  // namespace

TimerStart::TimerStart() {
  g_first_tick_ends = SDL_GetTicks64() + k_first_tick_ms;
}

TimerStart::~TimerStart() {
  g_first_tick_ends = 0;
}

}  // namespace sky

// Read by SDL_mixer on every pause, resume and mixed buffer.
extern "C" Uint32 SDLCALL SDL_GetTicks(void) {
  const Uint64 now = SDL_GetTicks64();
  const Uint64 first_tick_ends = sky::g_first_tick_ends;
  if (first_tick_ends == 0) return static_cast<Uint32>(now);
  return now < first_tick_ends ? 0 : static_cast<Uint32>(now - first_tick_ends + 1);
}
