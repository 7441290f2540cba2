// What a rendered frame costs: the showcase at 540 x 960 under the offscreen video driver, the GPU work
// finished every frame (with Mesa's llvmpipe this is CPU time on every core).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/log.h"
#include "engine/world.h"
#include "platform/render/demo_scene.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace sky {
namespace {

void BM_render_showcase_frame_540x960(benchmark::State& state) {
  set_log_echo(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = Window::open({.width = 540, .height = 960, .vsync = false}, error);
  auto renderer = window ? Renderer::create(*window, {.stats = true}, error) : nullptr;
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  World world;
  world.services().renderer = renderer.get();
  world.add_system(*renderer);
  build_demo_scene(world);
  for (int i = 0; i < 30; ++i) world.frame(1.0 / 60.0);  // shaders compiled, effects going off
  for (auto _ : state) world.frame(1.0 / 60.0);
  state.counters["draw_calls"] = static_cast<double>(renderer->draw_calls());
}
BENCHMARK(BM_render_showcase_frame_540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sky
