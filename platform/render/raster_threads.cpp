#include "platform/render/raster_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace sky {
namespace {

constexpr const char* k_variable = "LP_NUM_THREADS";

// The value the game set, empty until it sets one: the variable holds the game's choice only while it
// still reads that (whoever started the game, or a later caller, may have set it since).
std::string g_value_set;

int machine_cores() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

int default_raster_threads(int cores) {
  return std::clamp(cores / 2, 2, 6);
}

void choose_raster_threads() {
  if (std::getenv(k_variable)) return;
  const std::string value = std::to_string(default_raster_threads(machine_cores()));
  if (setenv(k_variable, value.c_str(), 0) == 0) g_value_set = value;
}

std::string raster_threads_note(const std::string& renderer) {
  const char* value = std::getenv(k_variable);
  if (renderer.find("llvmpipe") == std::string::npos || !value) return "";
  return std::string("renderer: the software rasterizer draws with ") + value + " threads (" + k_variable +
         ", " +
         (g_value_set == value ? "the game's default for " + std::to_string(machine_cores()) + " cores"
                               : "as the environment sets it") +
         ")";
}

}  // namespace sky
