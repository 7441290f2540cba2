#include "app/run_stats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

namespace sky {
namespace {

double clock_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Field 22 of /proc/self/stat is the start time in clock ticks since boot, on the clock that
// CLOCK_BOOTTIME reads; the name in field 2 may hold spaces, so counting starts after its ')'.
double process_start_seconds() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1.0;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  for (int k = 3; k < 22 && fields >> field; ++k) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return -1.0;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

RunStats::RunStats() : process_start_(process_start_seconds()) {}

void RunStats::frame_done() {
  const double wall = clock_seconds(CLOCK_MONOTONIC);
  const double cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
  if (frames_ < 0) {
    if (process_start_ >= 0.0) startup_seconds_ = clock_seconds(CLOCK_BOOTTIME) - process_start_;
    loop_wall_start_ = wall;
    loop_cpu_start_ = cpu;
  }
  ++frames_;
  loop_wall_ = wall - loop_wall_start_;
  loop_cpu_ = cpu - loop_cpu_start_;
}

void RunStats::print(std::ostream& out, bool rendered) const {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts it in KiB
  const long long frames = frames_ > 0 ? frames_ : 0;
  const double fps = loop_wall_ > 0.0 ? static_cast<double>(frames) / loop_wall_ : 0.0;
  const double cpu_ms = frames > 0 ? loop_cpu_ / static_cast<double>(frames) * 1e3 : 0.0;
  char line[512];
  std::snprintf(
      line, sizeof line,
      "run: %lld frames in %.3f s, %.0f frames a second, cpu %.4f ms a frame; start-up %.3f s to the "
      "first %sframe; peak resident %.1f MB\n"
      "{\"run_frames\": %lld, \"run_wall_s\": %.4f, \"run_fps\": %.1f, \"run_cpu_ms_per_frame\": %.4f, "
      "\"startup_s\": %.4f, \"peak_rss_mb\": %.1f}\n",
      frames, loop_wall_, fps, cpu_ms, startup_seconds_, rendered ? "presented " : "", peak_mb, frames,
      loop_wall_, fps, cpu_ms, startup_seconds_, peak_mb);
  out << line;
}

}  // namespace sky
