#pragma once
// Runs a parsed scenario against the running game: waits and frame counts run the game's normal frames,
// every other command acts between two frames. A command that cannot act (no such button, no window
// for a screenshot) stops the run with `line N: reason`; so does a request to quit (a signal, the window
// closed), in the middle of a wait.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario.h"

namespace sky {

class Application;

class ScenarioRunner final {
 public:
  explicit ScenarioRunner(Application& app) : app_(app) {}

  // A frame at a time, so the target's own loop drives it (the browser's calls once per animation
  // frame): `step` runs the commands due before the next frame, then that frame, and says false once
  // the scenario is over.
  void begin(std::vector<ScenarioCommand> commands);
  bool step();
  // The exit status: 0 when every command ran, 2 after printing the failing line on stderr, 1 when the
  // run was asked to quit first.
  int status() const { return status_; }

 private:
  // Empty when the command started, else the reason it could not; its frames run in the steps after.
  std::string execute(const ScenarioAction& action);
  // The current command still has frames to run (a count, a wait, the halves of a tap).
  bool owes_frame();
  bool quit();

  Application& app_;
  std::vector<ScenarioCommand> commands_;
  size_t next_ = 0;
  int line_ = 0;
  int status_ = 0;
  int frames_left_ = 0;
  std::optional<double> wait_end_;
  bool release_press_ = false;
};

}  // namespace sky
