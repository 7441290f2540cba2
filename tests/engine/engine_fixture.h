#pragma once
// What the engine suites share: a journal that fixture components write their steps into, a probe
// component that records every engine-called step and can run a test's code in one of them, and a test
// base that owns a fresh world.
// It does not fake any service: the engine runs for real, with no systems added.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "engine/world.h"

namespace sky::test {

inline constexpr double k_frame = 1.0 / 60.0;

// Lines like "a.update" in the order the engine called them, with "frame N" before each frame.
struct Journal {
  std::vector<std::string> lines;

  void add(std::string line) { lines.push_back(std::move(line)); }
  int count(std::string_view line) const { return static_cast<int>(std::ranges::count(lines, line)); }
  // The lines written during frame n (after its marker, before the next one).
  std::vector<std::string> frame(int n) const {
    auto begin = std::ranges::find(lines, "frame " + std::to_string(n));
    if (begin == lines.end()) return {};
    auto end =
        std::find_if(begin + 1, lines.end(), [](const std::string& l) { return l.starts_with("frame "); });
    return {begin + 1, end};
  }
};

enum class Step { awake, on_enable, start, update, late_update, on_disable };

struct ProbeDesc {
  Journal* journal = nullptr;
  std::string label;
  Step act_in = Step::update;
  std::function<void(class Probe&)> act = {};  // runs after the step is written, every time it is called
};

class Probe final : public ComponentOf<Probe> {
 public:
  explicit Probe(ProbeDesc desc) : desc_(std::move(desc)) {}

  void awake() override { record(Step::awake, "awake"); }
  void on_enable() override { record(Step::on_enable, "on_enable"); }
  void start() override { record(Step::start, "start"); }
  void update() override { record(Step::update, "update"); }
  void late_update() override { record(Step::late_update, "late_update"); }
  void on_disable() override { record(Step::on_disable, "on_disable"); }

 private:
  void record(Step step, const char* name) {
    desc_.journal->add(desc_.label + "." + name);
    if (desc_.act && step == desc_.act_in) desc_.act(*this);
  }

  ProbeDesc desc_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { set_log_echo(false); }

  GameObject& object(std::string name, bool active = true, GameObject* parent = nullptr) {
    return world.create({.name = std::move(name), .active = active, .parent = parent});
  }
  Probe& probe(GameObject& on, std::string label, Step act_in = Step::update,
               std::function<void(Probe&)> act = {}) {
    return on.add<Probe>(
        ProbeDesc{.journal = &journal, .label = std::move(label), .act_in = act_in, .act = act});
  }
  // Runs n frames of 1/60 s, each marked in the journal by its number.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      journal.add("frame " + std::to_string(world.frame_count() + 1));
      world.frame(k_frame);
    }
  }

  Journal journal;  // before the world, so it outlives the components that write to it
  World world;
};

}  // namespace sky::test
