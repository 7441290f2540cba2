#pragma once
// The autopilot. `BotSteering` steers both balls of a running level by keys, the way a player's keyboard
// does (A/D the left ball, Left/Right the right ball, through the input's injected events); it opens the
// start gate with its first key and presses no button. It plans on a fixed grid of `k_plan_seconds`
// whatever the frame rate, so its cost a second stays the same at 60 or 600 frames a second: a plan is
// made before the first frame of each grid step, and through the step's frames a key stays down until
// its ball has gone the step's way (one grid step of key work), so it plays alike at every frame rate.
// `Autopilot` plays the game for `--bot`: it presses "Start_Button" on the start panel, lets the steering
// play each level, and after a won level declines the doubling and presses the next-level button once the
// count-up is done. It prints one JSON line per level played, {"level", "result": "complete"|"lost", "time",
// "gems"}, and stops after the last level, after a lost one, or after the number of levels it was asked for.
// A full-screen ad is closed with its close button as soon as it has one (headless runs and --bot default to
// ads that do not fill, so none shows). Limits: it never takes a revive, so a lost level ends the run; a
// scene that shows no outcome within `k_level_time_limit` seconds is reported on stderr and ends the run as
// failed.
#include <glm/vec2.hpp>

#include <optional>
#include <ostream>

#include "app/bot_course.h"
#include "app/bot_planner.h"

namespace sky {

class Application;
class Input;
class World;

class BotSteering final {
 public:
  static constexpr float k_plan_seconds = 1.0f / 60.0f;

  BotSteering(World& world, Input& input) : world_(world), input_(input) {}
  ~BotSteering() { release(); }
  BotSteering(const BotSteering&) = delete;
  BotSteering& operator=(const BotSteering&) = delete;

  // Holds or lets go of the four keys for the coming frame, planning again when a grid step is due.
  void before_frame();
  // How many plans it has made.
  int plans() const { return plans_; }
  // Lets go of every key it holds.
  void release();

 private:
  void hold(int key_index, bool down);
  // Ball b's step of the plan just made (0 left, 1 right): its move and where the step ends.
  void plan_step(int b, int move, const CourseBall& ball);

  World& world_;
  Input& input_;
  CourseReader reader_;
  Planner planner_;
  bool held_[4] = {false, false, false, false};
  // The game time at which the next plan is due; unset until a run is being steered.
  std::optional<double> plan_due_;
  int plans_ = 0;
  // Each ball's move in the current grid step (-1, 0, +1) and the x that step takes it to.
  struct Step {
    int move = 0;
    float target_x = 0.0f;
  };
  Step steps_[2];
  float side_speed_ = 0.0f;
  Ref<GameObject> balls_[2];
};

struct AutopilotDesc {
  std::optional<int> levels;  // stop after this many levels; unset: to the end or the first loss
  std::ostream* out = nullptr;
};

class Autopilot final {
 public:
  static constexpr double k_level_time_limit = 300.0;
  // Seconds between two taps: a scene load behind a fade takes one.
  static constexpr double k_press_interval = 2.0;

  // Switches the application's bot steering on.
  Autopilot(Application& app, AutopilotDesc desc);

  // Acts between two frames (a tap's half, a line of output); false once the run is over.
  bool before_frame();
  // 0 when every level played was completed, 1 otherwise.
  int exit_status() const { return status_; }

 private:
  // Puts a finger on the button bound to `op` once it has stood still, uncovered, since the call before;
  // the finger lifts before the next frame.
  void press(const char* op);
  void report(bool complete);

  Application& app_;
  AutopilotDesc desc_;
  int status_ = 0;
  bool finger_down_ = false;
  // The level being played, known by its rig, and the last tap.
  int scene_ = -1;
  Ref<GameObject> rig_;
  bool reported_ = false;
  const char* settle_op_ = nullptr;
  glm::vec2 settle_center_{-1.0f};
  double last_press_ = -k_press_interval;
  std::optional<double> started_at_;
  double scene_since_ = 0.0;
  int gems_ = 0;
  int played_ = 0;
};

}  // namespace sky
