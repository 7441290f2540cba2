#pragma once
// How many threads a software rasterizer draws with. Mesa's llvmpipe starts one thread per core and wakes
// every one of them several times a frame; for a phone-sized window on many cores the wake-ups cost more
// than the extra threads draw, so the game asks for fewer (LP_NUM_THREADS) before its GL context is made.
// A value the player's environment already gives is kept as it stands. Other drivers ignore the variable.
// It does not find out which driver will answer: the renderer names the rasterizer once the context is
// made, and only then says in the log how many threads it draws with.
#include <string>

namespace sky {

// The game's default for a machine with `cores` cores: half of them, at least 2 and at most 6.
int default_raster_threads(int cores);
// Sets LP_NUM_THREADS to the default for this machine unless the environment already sets it.
void choose_raster_threads();
// The log's words on the rasterizer's threads, for a renderer named `renderer` (empty for a driver that
// does not take LP_NUM_THREADS).
std::string raster_threads_note(const std::string& renderer);

}  // namespace sky
