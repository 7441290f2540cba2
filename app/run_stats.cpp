/*
 * Measures a whole run by reading a wall clock and a CPU clock at each end of a frame.
 * frame_begin() and frame_done() must be called in pairs: the first stores the start reading that
 * the second subtracts. The differences feed two totals, one summed over the frames alone and one
 * spanning the loop with the gaps between frames, and print() turns both into rates.
 */
#include "app/run_stats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "base/clocks.h"

namespace sky {
namespace {

// Field 22 of /proc/self/stat is the start time in clock ticks since boot, on the clock that
// CLOCK_BOOTTIME reads; the name in field 2 may hold spaces, so counting starts after its ')'.
double process_start_seconds() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t name_end = stat.rfind(')');
  // An unreadable file gives an empty string, which ends here too, and the start-up time then
  // stays at -1.
  if (name_end == std::string::npos) return -1.0;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  // Skips fields 3 to 21, so the next read yields field 22.
  for (int k = 3; k < 22 && fields >> field; ++k) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return -1.0;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

RunStats::RunStats() : process_start_(process_start_seconds()) {}

RunStats::Clocks RunStats::now() {
  return {.wall = clock_seconds(CLOCK_MONOTONIC), .cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID)};
}

void RunStats::frame_begin() {
  frame_start_ = now();
  if (started_) return;
  started_ = true;
  loop_start_ = frame_start_;
}

void RunStats::frame_done() {
  const Clocks end = now();
  // Set once, after the first frame; the value is then no longer negative, so later frames and
  // restart() leave it alone.
  if (startup_seconds_ < 0.0 && process_start_ >= 0.0)
    startup_seconds_ = clock_seconds(CLOCK_BOOTTIME) - process_start_;
  ++frames_;
  world_.wall += end.wall - frame_start_.wall;
  world_.cpu += end.cpu - frame_start_.cpu;
  // Replaced, not summed: frames at 0.0-0.2 s and 0.5-0.6 s give a loop of 0.6 s but a world total
  // of 0.3 s.
  loop_ = {.wall = end.wall - loop_start_.wall, .cpu = end.cpu - loop_start_.cpu};
}

// Clearing started_ makes the next frame_begin() take a new loop start.
void RunStats::restart() {
  frames_ = 0;
  started_ = false;
  loop_ = {};
  world_ = {};
}

void RunStats::print(std::ostream& out, bool rendered) const {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts it in KiB
  const double frames = static_cast<double>(frames_);
  // Both helpers give 0 instead of dividing by zero when no frame has run; 120 frames in 2 s give
  // 60 a second.
  const auto per_second = [&](double seconds) { return seconds > 0.0 ? frames / seconds : 0.0; };
  const auto ms_each = [&](double seconds) { return frames > 0.0 ? seconds / frames * 1e3 : 0.0; };
  char line[1024];
  std::snprintf(
      line, sizeof line,
      "run: %lld frames in %.3f s, %.0f frames a second, cpu %.4f ms a frame; world frames alone: %.3f s, "
      "%.0f frames a second, cpu %.4f ms a frame (%.0f a second of cpu); start-up %.3f s to the first "
      "%sframe; "
      "peak resident %.1f MB\n"
      "{\"frames\": %lld, \"run_wall_s\": %.4f, \"run_fps\": %.1f, \"run_cpu_ms\": %.4f, \"world_wall_s\": "
      "%.4f, "
      "\"world_fps\": %.1f, \"world_cpu_ms\": %.4f, \"world_cpu_fps\": %.1f, \"startup_s\": %.4f, "
      "\"peak_rss_mb\": %.1f}\n",
      static_cast<long long>(frames_), loop_.wall, per_second(loop_.wall), ms_each(loop_.cpu), world_.wall,
      per_second(world_.wall), ms_each(world_.cpu), per_second(world_.cpu), startup_seconds_,
      rendered ? "presented " : "", peak_mb, static_cast<long long>(frames_), loop_.wall,
      per_second(loop_.wall), ms_each(loop_.cpu), world_.wall, per_second(world_.wall), ms_each(world_.cpu),
      per_second(world_.cpu), startup_seconds_, peak_mb);
  out << line;
}

}  // namespace sky
