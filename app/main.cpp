#include <filesystem>
#include <iostream>
#include <string>
#include <variant>

#include "app/application.h"
#include "app/command_line.h"
#include "app/scenario.h"
#include "base/log.h"
#include "platform/prefs/open_pref_store.h"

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
  // The log file lies beside the store it tells about, and is open before the store says anything; the
  // browser's console keeps its lines instead.
  const std::filesystem::path data_dir = options.data_dir.value_or(sky::default_data_dir());
  std::error_code ignored;
  std::filesystem::create_directories(data_dir, ignored);
  if (std::string error; !sky::log_to_file(data_dir / "skyduo.log", error)) sky::log_debug("log: " + error);
  sky::Application application(std::move(options));
  return application.run(scenario.commands);
}
