// What the scene runtime costs: one frame of a world the size of a busy level scene, and a lookup by
// name, which the game does many times a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "base/log.h"
#include "engine/world.h"

namespace sky {
namespace {

class Tick final : public ComponentOf<Tick> {
 public:
  void update() override { benchmark::DoNotOptimize(++ticks); }
  int ticks = 0;
};

// 200 roots, each with 3 children that hold 2 children each: 2,000 objects three levels deep. Every
// object carries two components and every other one a third: 5,000 components.
void build_level(World& world) {
  int made = 0;
  auto make = [&](GameObject* parent) -> GameObject& {
    GameObject& object = world.create({.name = "Object " + std::to_string(made), .parent = parent});
    object.add<Tick>();
    object.add<Tick>();
    if (made++ % 2 == 0) object.add<Tick>();
    return object;
  };
  for (int r = 0; r < 200; ++r) {
    GameObject& root = make(nullptr);
    for (int c = 0; c < 3; ++c) {
      GameObject& child = make(&root);
      for (int g = 0; g < 2; ++g) make(&child);
    }
  }
}

void BM_frame_2000_objects_5000_components(benchmark::State& state) {
  set_log_echo(false);
  World world;
  build_level(world);
  world.frame(1.0 / 60.0);  // the first frame runs every start
  for (auto _ : state) world.frame(1.0 / 60.0);
  state.counters["objects"] = static_cast<double>(world.object_count());
}
BENCHMARK(BM_frame_2000_objects_5000_components);

void BM_find_by_name_among_2000(benchmark::State& state) {
  set_log_echo(false);
  World world;
  build_level(world);
  const std::string name = "Object 1234";
  for (auto _ : state) benchmark::DoNotOptimize(world.find(name));
}
BENCHMARK(BM_find_by_name_among_2000);

void BM_find_missing_name_among_2000(benchmark::State& state) {
  set_log_echo(false);
  World world;
  build_level(world);
  const std::string name = "CamHolder";
  for (auto _ : state) benchmark::DoNotOptimize(world.find(name));
}
BENCHMARK(BM_find_missing_name_among_2000);

}  // namespace
}  // namespace sky
