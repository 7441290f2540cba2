/*
 * Plays a list of scenario commands into a running application, one frame per step() call. begin()
 * loads the list; step() then executes commands until one of them owes frames, runs a single frame
 * and returns. Commands act by injecting input or calling the application's services, and
 * execute() hands back a reason when one cannot. A failure or a request to quit ends the run with
 * a message naming the line of the command last started.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <iostream>

#include "app/application.h"
#include "app/dump.h"
#include "game/state/pref_keys.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace sky {
namespace {

// Merges a set of lambdas into one callable, so std::visit can pick the one that matches the
// action's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// clang 14 (the browser build's compiler) does not deduce an aggregate's arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool is_pref_key(std::string_view key) {
  return std::find(k_all_pref_keys.begin(), k_all_pref_keys.end(), key) != k_all_pref_keys.end();
}

Key key_named(const std::string& name) {
  if (name == "A") return Key::A;
  if (name == "D") return Key::D;
  if (name == "Left") return Key::Left;
  // The parser admits just four key names, so whatever is left here is Right.
  return Key::Right;
}

Hat hat_named(const std::string& name) {
  if (name == "left") return Hat::Left;
  if (name == "right") return Hat::Right;
  return Hat::Centered;
}

// A scripted tap uses a finger of its own, so it never ends a finger the scenario holds down.
constexpr int k_press_finger = 9;

}  // namespace

void ScenarioRunner::begin(std::vector<ScenarioCommand> commands) {
  commands_ = std::move(commands);
  next_ = 0;
  status_ = 0;
}

// Commands that owe no frame run together before the same frame. With "touch down 1 5 5", "frames
// 2", "dump", the first call injects the touch and runs a frame, the second runs the other frame,
// and the third executes the dump.
bool ScenarioRunner::step() {
  while (!owes_frame()) {
    if (next_ == commands_.size()) return false;
    const ScenarioCommand& command = commands_[next_++];
    line_ = command.line;
    const std::string failure = execute(command.action);
    // Tested before the failure text, so a quit request during a command gives status 1 even if
    // that command also failed.
    if (app_.stop_requested()) return quit();
    if (!failure.empty()) {
      std::cerr << "line " << line_ << ": " << failure << std::endl;
      status_ = 2;
      return false;
    }
  }
  app_.run_frame();
  if (frames_left_ > 0) --frames_left_;
  // Lifts the finger after the first frame of a tap. The press set two frames, so one is still
  // owed and the game sees the release in it before the next command starts.
  if (release_press_) {
    app_.input().inject_touch_up(k_press_finger);
    release_press_ = false;
  }
  if (app_.stop_requested()) return quit();
  return true;
}

// A new command starts only once both the count and the wait are used up. "frames 0" and "wait 0"
// owe nothing, so the next command runs before the same frame.
bool ScenarioRunner::owes_frame() {
  if (frames_left_ > 0) return true;
  // The wait's end was set a nanosecond early, so that rounding in the summed frame times does not
  // cost an extra frame.
  if (wait_end_ && app_.world().platform_time() < *wait_end_) return true;
  wait_end_.reset();
  return false;
}

bool ScenarioRunner::quit() {
  std::cerr << "line " << line_ << ": the run was asked to quit" << std::endl;
  status_ = 1;
  return false;
}

// An empty string means success. Commands that take time only record what they owe here; step()
// runs the frames.
std::string ScenarioRunner::execute(const ScenarioAction& action) {
  using namespace scenario;
  World& world = app_.world();
  return std::visit(Overloaded{
                        [&](const Wait& c) -> std::string {
                          // Platform time, so a wait covers the same span whether game time is paused or not.
                          wait_end_ = world.platform_time() + c.seconds - 1e-9;
                          return {};
                        },
                        [&](const Frames& c) -> std::string {
                          frames_left_ = c.count;
                          return {};
                        },
                        [&](const Press& c) -> std::string {
                          // Looked up when the command runs, so the button must already be on
                          // screen; a wait or frame count before the press gives a menu time to
                          // open.
                          const auto target = app_.ui().find_button(c.operation);
                          if (!target)
                            return "no active, interactable button is bound to '" + c.operation + "'";
                          // Down and up in separate frames, the way a finger taps: the click lands in the
                          // second one.
                          app_.input().inject_touch_down(k_press_finger, target->center.x, target->center.y);
                          frames_left_ = 2;
                          release_press_ = true;
                          return {};
                        },
                        [&](const scenario::Key& c) -> std::string {
                          // The parameter type is written scenario::Key because plain Key is also
                          // the input enum that key_named() returns.
                          app_.input().inject_key(key_named(c.key), c.down);
                          return {};
                        },
                        [&](const TouchDown& c) -> std::string {
                          app_.input().inject_touch_down(c.id, c.x, c.y);
                          return {};
                        },
                        [&](const TouchMove& c) -> std::string {
                          app_.input().inject_touch_move(c.id, c.x, c.y);
                          return {};
                        },
                        [&](const TouchUp& c) -> std::string {
                          app_.input().inject_touch_up(c.id);
                          return {};
                        },
                        [&](const JoystickAttach& c) -> std::string {
                          if (!app_.input().attach_virtual_joystick(c.name))
                            return "the joystick could not be attached";
                          return {};
                        },
                        [&](const JoystickHat& c) -> std::string {
                          if (!app_.input().set_virtual_hat(hat_named(c.direction)))
                            return "no joystick is attached";
                          return {};
                        },
                        [&](const JoystickButton& c) -> std::string {
                          if (!app_.input().set_virtual_button(c.number, c.down))
                            return "no joystick is attached";
                          return {};
                        },
                        [&](const Network& c) -> std::string {
                          app_.device().set_reachability_override(network_reachability_from_name(c.state));
                          return {};
                        },
                        [&](const Screenshot& c) -> std::string {
                          Renderer* renderer = app_.renderer();
                          // A headless run has no renderer, so this must be tested before the
                          // call.
                          if (!renderer) return "screenshot needs a window; this run is headless";
                          std::string error;
                          if (!renderer->screenshot(c.file, error)) return "screenshot failed: " + error;
                          return {};
                        },
                        [&](const Ads& c) -> std::string {
                          // Dereferenced without a test: the parser has let through only fill,
                          // nofill and auto.
                          app_.ads().set_mode(*ad_mode_from_name(c.mode));
                          return {};
                        },
                        [&](const AdFinish&) -> std::string {
                          app_.ads().finish();
                          return {};
                        },
                        [&](const AdClose&) -> std::string {
                          app_.ads().close();
                          return {};
                        },
                        [&](const Pref& c) -> std::string {
                          // Checked here and not in the parser, so a misspelt key stops the run
                          // only when its line is reached, after earlier commands have acted.
                          if (!is_pref_key(c.key)) return "unknown preference key '" + c.key + "'";
                          app_.prefs().set_int(c.key, c.value);
                          return {};
                        },
                        [&](const BotSteer& c) -> std::string {
                          app_.set_bot_steering(c.on);
                          return {};
                        },
                        [&](const StatsRestart&) -> std::string {
                          app_.restart_stats();
                          return {};
                        },
                        [&](const Dump&) -> std::string {
                          // std::endl flushes, so a program reading the output through a pipe gets
                          // the line at once.
                          std::cout << json_line(dump_state(world, app_.prefs(), app_.ads())) << std::endl;
                          return {};
                        },
                        [&](const Object& c) -> std::string {
                          std::cout << json_line(describe_object(world, c.name)) << std::endl;
                          return {};
                        },
                        [&](const auto&) -> std::string {
                          // Overload resolution prefers the exact, non-template lambdas above, so
                          // this one takes only action types that have none.
                          return "this command needs a service this build does not have yet";
                        },
                    },
                    action);
}

}  // namespace sky
