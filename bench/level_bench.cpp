// What one headless frame of the heaviest level costs: the game's own boot and level scenes (level 55:
// the most track pieces, obstacles and gems, with decor and zones), game logic, physics and UI layout,
// while the autopilot's steering plays it. Only the world's frame is timed; the steering's planning runs
// between frames, outside the measured time. A run that ends (won or lost) starts the level again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/application.h"
#include "app/bot.h"
#include "base/log.h"
#include "game/process_state/process_state.h"
#include "game/runner/player_follower.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace sky {
namespace {

constexpr int k_heaviest_level = 55;
constexpr double k_dt = 1.0 / 60.0;

std::filesystem::path fresh_data_dir() {
  const auto dir = std::filesystem::temp_directory_path() / ("skyduo_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// Boots the game and taps "Start_Button" the way a finger does, down in one frame and up in the next;
// a tap that lands while the loading screen still fades is tried again a little later.
bool start_level(Application& app) {
  World& world = app.world();
  world.load_scene(0);
  int since_tap = 1000;
  for (int f = 0; f < 1200 && world.scene_index() != k_heaviest_level; ++f, ++since_tap) {
    if (since_tap > 120)
      if (const auto target = app.ui().find_button("StartCanvasButtonScript.Start_Button")) {
        app.input().inject_touch_down(9, target->center.x, target->center.y);
        world.frame(k_dt);
        app.input().inject_touch_up(9);
        since_tap = 0;
      }
    world.frame(k_dt);
  }
  return world.scene_index() == k_heaviest_level;
}

void BM_headless_frame_heaviest_level(benchmark::State& state) {
  set_log_echo(false);
  setenv("SKYDUO_ASSETS", SKYDUO_ASSETS_DIR, 0);  // the build's level files, unless told otherwise
  reset_process_state();                          // the benchmark runs this more than once in one process
  const auto dir = fresh_data_dir();
  Options options;
  options.headless = true;
  options.data_dir = dir;
  options.fixed_dt = k_dt;
  options.level = k_heaviest_level;
  Application app(options);
  if (!start_level(app)) {
    state.SkipWithError("the level did not start");
    return;
  }
  World& world = app.world();
  BotSteering steering(world, app.input());
  int restarts = 0;
  for (auto _ : state) {
    if (PlayerFollower::isGameOver || PlayerFollower::isGameComplete) {
      world.load_scene(k_heaviest_level);
      world.frame(k_dt);
      ++restarts;
    }
    steering.before_frame();
    const auto begin = std::chrono::steady_clock::now();
    world.frame(k_dt);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["objects"] = static_cast<double>(world.object_count());
  state.counters["restarts"] = restarts;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_headless_frame_heaviest_level)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
