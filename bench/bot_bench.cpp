// What one plan of the autopilot's planner costs on the heaviest level (55), at the grid it plans on
// (1/60 s) and at the finer grids it used when it planned at the frame rate (1/300 and 1/600 s): a finer
// grid has more cells across the lane and more steps to the horizon, so a plan costs about the square of
// the rate, and planning every frame made the autopilot's cost a second grow with its cube. The plan is
// made from a course read in the middle of the level, among its obstacles; the world does not move.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/application.h"
#include "app/bot_course.h"
#include "app/bot_planner.h"
#include "base/log.h"
#include "game/process_state/process_state.h"
#include "game/state/object_names.h"

namespace sky {
namespace {

constexpr int k_heaviest_level = 55;
constexpr float k_mid_level_z = 250.0f;
constexpr size_t k_obstacles_ahead = 3;

void BM_planner_plan(benchmark::State& state) {
  set_log_echo(false);
  setenv("SKYDUO_ASSETS", SKYDUO_ASSETS_DIR, 0);  // the build's level files, unless told otherwise
  reset_process_state();
  const auto dir =
      std::filesystem::temp_directory_path() / ("skyduo_bot_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Options options;
  options.headless = true;
  options.data_dir = dir;
  options.fixed_dt = 1.0 / 60.0;
  Application app(options);
  World& world = app.world();
  world.load_scene(k_heaviest_level);
  world.frame(1.0 / 60.0);
  GameObject* rig = world.find(k_player);
  if (!rig) {
    state.SkipWithError("level 55 did not load");
    return;
  }
  // The first stretch from the middle of the level on with a few obstacles ahead.
  const PlanSettings settings{.frame_seconds = 1.0f / static_cast<float>(state.range(0))};
  CourseReader reader;
  const Course* course = nullptr;
  for (float z = k_mid_level_z; z < k_mid_level_z + 200.0f; z += 5.0f) {
    rig->set_position({rig->position().x, rig->position().y, z});
    course = reader.read(world, settings.horizon_seconds);
    if (course && course->obstacles.size() >= k_obstacles_ahead) break;
  }
  if (!course || course->obstacles.size() < k_obstacles_ahead) {
    state.SkipWithError("no course with obstacles to plan over");
    return;
  }
  Planner planner;
  for (auto _ : state) benchmark::DoNotOptimize(planner.plan(*course, settings).left.move);
  state.counters["obstacles"] = static_cast<double>(course->obstacles.size());
  std::filesystem::remove_all(dir);
}
// The argument is the grid's rate: plans on a grid of 1/N s.
BENCHMARK(BM_planner_plan)->ArgName("grid_hz")->Arg(60)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky
