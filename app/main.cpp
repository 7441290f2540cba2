#include <iostream>
#include <variant>

#include "app/application.h"
#include "app/command_line.h"
#include "app/scenario.h"

int main(int argc, char** argv) {
  auto parsed = sky::parse_command_line(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&parsed)) return exit_now->status;
  sky::Options options = std::get<sky::Options>(std::move(parsed));
  // Read and checked before the application opens the store, so a bad scenario writes nothing (--level
  // included).
  sky::ScenarioParse scenario;
  if (options.scenario) scenario = sky::load_scenario_file(*options.scenario);
  if (!scenario.error.empty()) {
    std::cerr << scenario.error << std::endl;
    return 2;
  }
  sky::Application application(std::move(options));
  return application.run(scenario.commands);
}
