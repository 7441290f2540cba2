// The browser build's entry point and loop. The page (app/web/pre.js) passes the command line, made
// from its address, and has loaded the persistent store before main runs. main returns once the loop is
// set up; the application lives on while the browser calls its frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <variant>

#include "app/application.h"
#include "app/command_line.h"
#include "app/main_loop.h"

namespace sky {
namespace {

MainLoop g_loop;

void report_exit(int status) {
  std::printf("skyduo: exit %d\n", status);
  std::fflush(stdout);
  EM_ASM(
      {
        if (Module.onGameExit) Module.onGameExit($0);
      },
      status);
}

void tick() {
  const bool more = g_loop.frame();
  // The page writes the preference store back once the frame's commits changed its files.
  EM_ASM({
    if (Module.skyduoAfterFrame) Module.skyduoAfterFrame();
  });
  if (more) return;
  emscripten_cancel_main_loop();
  report_exit(g_loop.finish());
}

}  // namespace

int run_main_loop(MainLoop loop) {
  g_loop = std::move(loop);
  // 0 frames a second: the browser's own animation frames, which stop while the page is hidden.
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}

}  // namespace sky

int main(int argc, char** argv) {
  auto parsed = sky::parse_command_line(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&parsed)) {
    sky::report_exit(exit_now->status);
    return exit_now->status;
  }
  static std::unique_ptr<sky::Application> application;
  application = std::make_unique<sky::Application>(std::get<sky::Options>(std::move(parsed)));
  const int status = application->run();
  if (status != 0) sky::report_exit(status);
  return status;
}
