#include <variant>

#include "app/application.h"
#include "app/launch.h"

int main(int argc, char** argv) {
  auto launch = sky::prepare_launch(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&launch)) return exit_now->status;
  auto& [options, commands] = std::get<sky::Launch>(launch);
  sky::Application application(std::move(options));
  return application.run(commands);
}
