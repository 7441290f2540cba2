/*
 * Parses the command line, then loads the scenario if one was named, and stops at the first
 * failure.
 */
#include "app/launch.h"

#include <iostream>

namespace sky {

std::variant<Launch, ExitNow> prepare_launch(int argc, const char* const* argv) {
  auto parsed = parse_command_line(argc, argv);
  if (auto* exit_now = std::get_if<ExitNow>(&parsed)) return *exit_now;
  // The `ExitNow` case has already returned, so `parsed` holds an `Options` and `std::get` cannot
  // throw.
  Launch launch{.options = std::get<Options>(std::move(parsed)), .commands = {}};
  if (!launch.options.scenario) return launch;
  ScenarioParse scenario = load_scenario_file(*launch.options.scenario);
  if (!scenario.error.empty()) {
    std::cerr << scenario.error << std::endl;
    return ExitNow{2};
  }
  launch.commands = std::move(scenario.commands);
  return launch;
}

}  // namespace sky
