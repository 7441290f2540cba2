// A soak of 1,000 scene loads in one process, through the application as the binary builds it (headless):
// the boot scene, then the levels in turn, each played for a moment by the autopilot's steering. What one
// load leaves behind adds up over a thousand, so the resident size of loads 800 to 1,000 is held to that
// of loads 100 to 300, when the allocator's pools have long been filled. Under the address sanitizer, many
// times slower, 120 loads run for its checks and the size is not compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "app/application.h"
#include "base/log.h"
#include "game/process_state/process_state.h"

namespace sky::test {
namespace {

long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

double mean(const std::vector<long>& values, size_t from, size_t to) {
  return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / static_cast<double>(to - from);
}

#ifdef __SANITIZE_ADDRESS__
constexpr int k_loads = 120;  // every level twice, for the sanitizer's checks across loads
#else
constexpr int k_loads = 1000;
#endif
constexpr int k_levels = 60;
constexpr int k_frames_per_load = 20;
// Noise of the allocator and of levels of different sizes falling differently into the two windows.
constexpr double k_allowed_growth_kb = 1024.0;

TEST(SceneSoak, SceneLoadsInALoopKeepTheResidentSizeFlat) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("skyduo-soak-" + std::to_string(getpid()));
  setenv("SKYDUO_ASSETS", SKYDUO_ASSETS_DIR, 1);
  set_log_echo(false);
  reset_process_state();
  std::vector<long> resident;
  {
    Options options;
    options.headless = true;
    options.data_dir = data;
    options.ads = "nofill";
    Application app(options);
    World& world = app.world();
    world.load_scene(0);
    for (int i = 0; i < 300; ++i) app.run_frame();  // past the loading screen
    app.set_bot_steering(true);
    for (int load = 0; load < k_loads; ++load) {
      const int level = 1 + load % k_levels;
      world.load_scene(level);
      for (int i = 0; i < k_frames_per_load; ++i) app.run_frame();
      ASSERT_EQ(world.scene_index(), level) << "load " << load;
      take_log_lines();
      resident.push_back(resident_kb());
    }
  }
  std::filesystem::remove_all(data);
  unsetenv("SKYDUO_ASSETS");

#ifdef __SANITIZE_ADDRESS__
  // The address sanitizer holds freed memory back in its quarantine, so the resident size says nothing
  // here; its leak checker answers for this build when the process ends.
  GTEST_SKIP() << "resident size is not measured under the address sanitizer";
#endif
  const double early = mean(resident, 100, 300);
  const double late = mean(resident, k_loads - 200, k_loads);
  std::cout << "resident size: after load 1 " << resident.front() << " kB, loads 100-300 " << early
            << " kB, last 200 loads " << late << " kB, after load " << k_loads << " " << resident.back()
            << " kB\n";
  RecordProperty("early_kb", std::to_string(early));
  RecordProperty("late_kb", std::to_string(late));
  EXPECT_LE(late, early + k_allowed_growth_kb);
}

}  // namespace
}  // namespace sky::test
