#include "platform/render/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace sky {
namespace {

constexpr const char* k_variable = "LP_NUM_THREADS";

// Whether the variable was set by the game rather than by whoever started it.
bool g_chosen_here = false;

int machine_cores() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

int default_raster_threads(int cores) {
  return std::clamp(cores / 2, 2, 6);
}

void choose_raster_threads() {
  if (std::getenv(k_variable)) return;
  g_chosen_here = setenv(k_variable, std::to_string(default_raster_threads(machine_cores())).c_str(), 0) == 0;
}

std::string raster_threads_note(const std::string& renderer) {
  const char* value = std::getenv(k_variable);
  if (renderer.find("llvmpipe") == std::string::npos || !value) return "";
  return std::string("renderer: the software rasterizer draws with ") + value + " threads (" + k_variable +
         ", " +
         (g_chosen_here ? "the game's default for " + std::to_string(machine_cores()) + " cores"
                        : "as the environment sets it") +
         ")";
}

}  // namespace sky
