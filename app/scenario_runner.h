#pragma once
// Runs a parsed scenario against the running game: waits and frame counts run the game's normal frames,
// every other command acts between two frames. A command that cannot act (no such button, no window
// for a screenshot) stops the run with `line N: reason`; so does a request to quit (a signal, the window
// closed), in the middle of a wait.
#include <string>
#include <vector>

#include "app/scenario.h"

namespace sky {

class Application;

class ScenarioRunner final {
 public:
  explicit ScenarioRunner(Application& app) : app_(app) {}

  // Returns the exit status: 0 when every command ran, 2 after printing the failing line on stderr, 1
  // when the run was asked to quit first.
  int run(const std::vector<ScenarioCommand>& commands);

 private:
  // Empty when the command ran, else the reason it could not.
  std::string execute(const ScenarioAction& action);
  void run_for(double seconds);

  Application& app_;
};

}  // namespace sky
