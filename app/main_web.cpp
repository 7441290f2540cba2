// The browser build's entry point and loop. The page (app/web/pre/) passes the command line, made
// from its address, and has loaded the persistent store before main runs. main returns once the loop is
// set up; the application lives on while the browser calls its frames.
// The page can also hand the game scenario lines (`Module.skyduoRun(text)`, through `skyduo_drive`):
// they run between frames as a scenario's do, and their end reaches `Module.skyduoDriveDone(status)`.
// A page opened "driven" runs frames only for those lines, so that a test's own touches and reads
// interleave with the game's frames in a fixed order. `skyduo_loading` tells the page how far the game's own
// loading screen has come.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "app/application.h"
#include "app/launch.h"
#include "app/main_loop.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "game/state/object_names.h"
#include "platform/ui/slider.h"

namespace sky {
namespace {

MainLoop g_loop;
std::unique_ptr<Application> g_app;
std::unique_ptr<ScenarioRunner> g_driver;  // lines from the page, while they run
bool g_driven = false;

void report_exit(int status) {
  std::printf("skyduo: exit %d\n", status);
  std::fflush(stdout);
  EM_ASM(
      {
        if (Module.onGameExit) Module.onGameExit($0);
      },
      status);
}

// One animation frame: the page's lines while there are any; else the run's own frame unless driven.
bool next_frame() {
  if (g_driver) {
    if (!g_driver->step()) {
      const int status = g_driver->status();
      g_driver.reset();
      EM_ASM({ Module.skyduoDriveDone($0); }, status);
    }
    return true;
  }
  return g_driven || g_loop.frame();
}

void tick() {
  const bool more = next_frame();
  // The page writes the preference store back once the frame's commits changed its files.
  EM_ASM({
    if (Module.skyduoAfterFrame) Module.skyduoAfterFrame();
  });
  if (more) return;
  emscripten_cancel_main_loop();
  report_exit(g_loop.finish());
}

}  // namespace

bool loop_follows_display() {
  return true;
}

int run_main_loop(MainLoop loop) {
  g_loop = std::move(loop);
  // 0 frames a second: the browser's own animation frames, which stop while the page is hidden.
  emscripten_set_main_loop(tick, 0, false);
  return 0;
}

}  // namespace sky

// Starts running `text` as scenario lines; an empty string, or why the lines cannot run.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyduo_drive(const char* text) {
  static std::string refusal;
  sky::ScenarioParse parse = sky::parse_scenario(text);
  refusal = !sky::g_app     ? "the game has not started"
            : sky::g_driver ? "lines are running already"
                            : parse.error;
  if (!refusal.empty()) return refusal.c_str();
  sky::g_driver = std::make_unique<sky::ScenarioRunner>(*sky::g_app);
  sky::g_driver->begin(std::move(parse.commands));
  return "";
}

// How far the game's own loading screen has come, 0 to 1, and 1 once it is gone: the page's loading bar
// goes on through it (app/web/pre/start.js).
extern "C" EMSCRIPTEN_KEEPALIVE float skyduo_loading() {
  if (!sky::g_app) return 0.0f;
  const sky::GameObject* bar = sky::g_app->world().find(sky::k_loading_bar);
  const sky::Slider* slider = bar ? bar->get<sky::Slider>() : nullptr;
  return slider ? slider->normalized_value() : 1.0f;
}

int main(int argc, char** argv) {
  auto launch = sky::prepare_launch(argc, argv);
  if (auto* exit_now = std::get_if<sky::ExitNow>(&launch)) {
    sky::report_exit(exit_now->status);
    return exit_now->status;
  }
  auto& [options, commands] = std::get<sky::Launch>(launch);
  sky::g_driven = EM_ASM_INT({ return Module.skyduoDriven ? 1 : 0; });
  sky::g_app = std::make_unique<sky::Application>(std::move(options));
  const int status = sky::g_app->run(commands);
  if (status != 0) sky::report_exit(status);
  return status;
}
