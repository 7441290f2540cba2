#pragma once
// The application: builds the services a run needs from the command line, registers the scenes, and runs
// the frame loop until the player quits, a scenario ends or the autopilot is done.
// Headless runs have no window, GL or audio device; everything else, UI layout included, runs.
#include <memory>

#include "app/command_line.h"
#include "engine/world.h"

namespace sky {

class PrefStore;

class Application final {
 public:
  explicit Application(Options options);
  ~Application();

  // Returns the process exit status.
  int run();

  // One frame of the loop, for the scenario runner.
  void run_frame();
  World& world() { return *world_; }
  PrefStore& prefs() { return *prefs_; }
  const Options& options() const { return options_; }

 private:
  double next_frame_seconds();

  Options options_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<World> world_;
  double last_frame_clock_ = -1.0;
};

}  // namespace sky
