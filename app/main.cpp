#include <filesystem>
#include <string>
#include <variant>

#include "app/application.h"
#include "app/launch.h"
#include "base/log.h"
#include "platform/prefs/open_pref_store.h"

int main(int argc, char** argv) {
  auto launch = sky::prepare_launch(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&launch)) return exit_now->status;
  auto& [options, commands] = std::get<sky::Launch>(launch);
  // The log file lies beside the store it tells about, and is open before the store says anything; the
  // browser's console keeps its lines instead.
  const std::filesystem::path data_dir = options.data_dir.value_or(sky::default_data_dir());
  std::error_code ignored;
  std::filesystem::create_directories(data_dir, ignored);
  if (std::string error; !sky::log_to_file(data_dir / "skyduo.log", error)) sky::log_debug("log: " + error);
  sky::Application application(std::move(options));
  return application.run(commands);
}
