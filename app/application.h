#pragma once
// The application: builds the services a run needs from the command line, registers the scenes, and runs
// the frame loop until the player quits, a scenario ends or the autopilot is done.
// Headless runs have no window, GL or audio device; everything else, UI layout included, runs.
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/scenario.h"
#include "engine/world.h"

namespace sky {

class DataFolderLock;
class PrefStore;
class Device;
class Input;
class Audio;
class Physics;
class Ui;
class Window;
class Renderer;
class SimulatedAdNetwork;
class BotSteering;
class Autopilot;
class ScenarioRunner;
class RunStats;
class FramePacer;
class DynamicResolution;

class Application final {
 public:
  explicit Application(Options options);
  ~Application();

  // Runs the game, or with --scenario the commands that main read and checked before the store opened;
  // returns the process exit status: 3 at once, with a line on stderr, when another running game holds
  // the data folder. In the browser, where the page runs the frames, it returns 0 once the loop is set up
  // (the status reaches the page when the run ends).
  int run(const std::vector<ScenarioCommand>& scenario);

  // One frame of the loop, for the scenario runner.
  void run_frame();
  // SIGINT or SIGTERM arrived, or the window was closed: the run should end.
  bool stop_requested() const;
  World& world() { return *world_; }
  PrefStore& prefs() { return *prefs_; }
  Device& device() { return *device_; }
  Input& input() { return *input_; }
  Ui& ui() { return *ui_; }
  SimulatedAdNetwork& ads() { return *ads_; }
  // Null in headless runs.
  Renderer* renderer() { return renderer_.get(); }
  const Options& options() const { return options_; }
  // The autopilot's steering before every frame, on or off (off lets go of its keys).
  void set_bot_steering(bool on);
  // With --stats, the figures printed at exit start over from the next frame (start-up and peak memory
  // stay): a scenario measures one screen or one run that way.
  void restart_stats();

 private:
  double next_frame_seconds();
  // Game time stands still while a full-screen ad covers the game or the app is in the background (on a
  // phone: another app in front); the sound halts in the background only.
  void follow_pause_state();
  // Opens the window and the renderer; false (with the reason on stderr) when there is no display.
  bool open_window();
  void follow_window_size();
  void open_audio();
  // Sleeps until the next frame is due, where the window's frames are paced.
  void pace();
  // The scale the 3D scene is drawn at: the stored graphics quality, fixed or following the frame times.
  void follow_graphics_quality(double frame_seconds);
  // One iteration of the loop this run wants (a scenario's, the autopilot's or the player's); false
  // when the run is over.
  std::function<bool()> loop_step(std::vector<ScenarioCommand> scenario);
  // After the last iteration: the figures of --stats, and the exit status.
  int finish();

  Options options_;
  // Held until the store is closed.
  std::unique_ptr<DataFolderLock> folder_lock_;
  // The services outlive the world, whose components reach them to the last.
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<SimulatedAdNetwork> ads_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<World> world_;
  std::unique_ptr<BotSteering> bot_steering_;
  std::unique_ptr<RunStats> run_stats_;                    // with --stats
  std::unique_ptr<FramePacer> pacer_;                      // a window on the wall clock, unless --uncapped
  std::unique_ptr<DynamicResolution> dynamic_resolution_;  // where frames follow the display
  std::unique_ptr<ScenarioRunner> scenario_;               // with --scenario
  std::unique_ptr<Autopilot> autopilot_;                   // with --bot
  double last_frame_clock_ = -1.0;
  bool in_background_ = false;
};

}  // namespace sky
