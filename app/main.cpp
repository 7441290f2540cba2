#include <variant>

#include "app/application.h"
#include "app/command_line.h"

int main(int argc, char** argv) {
  auto parsed = sky::parse_command_line(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&parsed)) return exit_now->status;
  sky::Application application(std::get<sky::Options>(std::move(parsed)));
  return application.run();
}
