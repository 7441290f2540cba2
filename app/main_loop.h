#pragma once
// Runs the application's frames the way the target wants them. The desktop loops until `frame` says
// the run is over and returns `finish()`'s exit status. The browser calls `frame` once per animation
// frame (emscripten_set_main_loop) and `run_main_loop` returns 0 at once; when the run ends, `finish`
// runs and its status reaches the page (a console line "skyduo: exit N" and `Module.onGameExit(N)`).
#include <functional>

namespace sky {

struct MainLoop {
  std::function<bool()> frame;  // one iteration; false once the run is over
  std::function<int()> finish;  // after the last iteration; returns the exit status
};

int run_main_loop(MainLoop loop);
// Whether the target's loop already holds a window's frames to the display (the browser's animation
// frames); on the desktop the application paces a window itself where vsync does not.
bool loop_follows_display();

}  // namespace sky
