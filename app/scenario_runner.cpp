#include "app/scenario_runner.h"

#include <algorithm>
#include <iostream>

#include "app/application.h"
#include "app/dump.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

bool is_pref_key(std::string_view key) {
  return std::find(k_all_pref_keys.begin(), k_all_pref_keys.end(), key) != k_all_pref_keys.end();
}

}  // namespace

int ScenarioRunner::run(const std::vector<ScenarioCommand>& commands) {
  for (const ScenarioCommand& command : commands) {
    const std::string failure = execute(command.action);
    if (!failure.empty()) {
      std::cerr << "line " << command.line << ": " << failure << std::endl;
      return 2;
    }
  }
  return 0;
}

void ScenarioRunner::run_for(double seconds) {
  // Platform time, so a wait covers the same span whether game time is paused or not.
  const double end = app_.world().platform_time() + seconds - 1e-9;
  while (app_.world().platform_time() < end) app_.run_frame();
}

std::string ScenarioRunner::execute(const ScenarioAction& action) {
  using namespace scenario;
  World& world = app_.world();
  return std::visit(
      Overloaded{
          [&](const Wait& c) -> std::string {
            run_for(c.seconds);
            return {};
          },
          [&](const Frames& c) -> std::string {
            for (int i = 0; i < c.count; ++i) app_.run_frame();
            return {};
          },
          [&](const Pref& c) -> std::string {
            if (!is_pref_key(c.key)) return "unknown preference key '" + c.key + "'";
            app_.prefs().set_int(c.key, c.value);
            return {};
          },
          [&](const Dump&) -> std::string {
            std::cout << dump_state(world, app_.prefs()).dump() << std::endl;
            return {};
          },
          [&](const Object& c) -> std::string {
            std::cout << describe_object(world, c.name).dump() << std::endl;
            return {};
          },
          [&](const auto&) -> std::string { return "this command needs a service this build does not have yet"; },
      },
      action);
}

}  // namespace sky
