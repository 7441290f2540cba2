#include "app/bot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/application.h"
#include "app/dump.h"
#include "game/gems/run_gem_counters.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"

namespace sky {
namespace {

constexpr Key k_keys[4] = {Key::A, Key::D, Key::Left, Key::Right};
// A finger of its own, as the scenario runner's taps use, so it never ends a steering touch.
constexpr int k_finger = 9;
constexpr const char* k_start = "StartCanvasButtonScript.Start_Button";
constexpr const char* k_no_thanks = "Watch2Multiply.NoThanksButton";
constexpr const char* k_next = "GameCompleteScript.Next_Button";
constexpr const char* k_close_ad = "SimulatedAdNetwork.Close_Ad";

bool run_live() {
  return !PlayerFollower::isGameOver && !PlayerFollower::isGameComplete;
}

bool in_level(const World& world) {
  return world.scene_index() >= 1 && world.scene_index() <= k_level_count;
}

}  // namespace

void BotSteering::hold(int key_index, bool down) {
  if (held_[key_index] == down) return;
  held_[key_index] = down;
  input_.inject_key(k_keys[key_index], down);
}

void BotSteering::release() {
  for (int i = 0; i < 4; ++i) hold(i, false);
}

void BotSteering::plan_step(int b, int move, const CourseBall& ball) {
  if (!balls_[b]) balls_[b] = world_.find(b == 0 ? k_player_left : k_player_right);
  // A step on in the same direction goes on from where the last one was meant to end, so that a frame
  // rate that is no multiple of the grid gains or loses nothing over a long move.
  const float from = move != 0 && move == steps_[b].move ? steps_[b].target_x : ball.position.x;
  steps_[b] = {
      move, std::clamp(from + side_speed_ * k_plan_seconds * static_cast<float>(move), ball.minX, ball.maxX)};
}

void BotSteering::before_frame() {
  if (!in_level(world_) || !run_live()) {
    plan_due_.reset();
    return release();
  }
  // The next plan is due a grid step on; one a little late is made up by the one after being due sooner,
  // unless frames fell a whole step behind.
  const double now = world_.time();
  const bool due = !plan_due_ || now >= *plan_due_ - 1e-6;
  if (due) {
    plan_due_ =
        plan_due_ && now < *plan_due_ + k_plan_seconds ? *plan_due_ + k_plan_seconds : now + k_plan_seconds;
    const PlanSettings settings{.frame_seconds = k_plan_seconds};
    const Course* course = reader_.read(world_, settings.horizon_seconds);
    if (!course) return release();
    const BallPlans& plans = planner_.plan(*course, settings);
    ++plans_;
    side_speed_ = course->side_speed;
    plan_step(0, plans.left.move, course->left);
    plan_step(1, plans.right.move, course->right);
    // The gate opens on the first key; that frame moves nothing, and the next plan may let it go again.
    if (!PlayerController::isHandTouched && steps_[0].move == 0 && steps_[1].move == 0) steps_[0].move = 1;
  }
  // Within the step a key stays down until its ball has reached where the step takes it: never short of
  // the plan, at most a frame's travel past it, which the next step in that direction takes back.
  int dir[2] = {0, 0};
  for (int b = 0; b < 2; ++b) {
    const Step& step = steps_[b];
    const float short_by =
        balls_[b] ? static_cast<float>(step.move) * (step.target_x - balls_[b]->position().x) : 0.0f;
    if (step.move != 0 && (due || short_by > 1e-4f)) dir[b] = step.move;
  }
  hold(0, dir[0] < 0);
  hold(1, dir[0] > 0);
  hold(2, dir[1] < 0);
  hold(3, dir[1] > 0);
}

Autopilot::Autopilot(Application& app, AutopilotDesc desc) : app_(app), desc_(desc) {
  if (!desc_.out) desc_.out = &std::cout;
  app_.set_bot_steering(true);
}

void Autopilot::press(const char* op) {
  const auto target = app_.ui().find_button(op);
  // A player taps a button once it stands still and nothing covers it, and gives each tap time to work.
  const bool settled = target && op == settle_op_ && target->center == settle_center_ &&
                       app_.ui().button_at(target->center) == target->button;
  settle_op_ = op;
  settle_center_ = target ? target->center : glm::vec2(-1.0f);
  const double now = app_.world().platform_time();
  if (!settled || now - last_press_ < k_press_interval) return;
  app_.input().inject_touch_down(k_finger, target->center.x, target->center.y);
  finger_down_ = true;
  last_press_ = now;
}

void Autopilot::report(bool complete) {
  const double seconds = app_.world().time() - started_at_.value_or(app_.world().time());
  nlohmann::ordered_json line{{"level", scene_},
                              {"result", complete ? "complete" : "lost"},
                              {"time", std::round(seconds * 100.0) / 100.0},
                              {"gems", gems_}};
  *desc_.out << json_line(line) << std::endl;
}

bool Autopilot::before_frame() {
  World& world = app_.world();
  // A tap lifts before the next frame: down in one frame, up in the next, as a finger taps.
  if (finger_down_) {
    app_.input().inject_touch_up(k_finger);
    finger_down_ = false;
    return true;
  }
  // A full-screen ad is closed with its own button as soon as it offers one.
  if (app_.ads().showing() != AdShowing::none) {
    press(k_close_ad);
    return true;
  }
  // Only before any level: winning the last one stores the same mark while its line is still to come.
  if (played_ == 0 && !rig_ && app_.prefs().get_int(k_last_played_level, 1) >= k_all_levels_done) {
    std::cerr << "bot: every level is already complete (stored level " << k_all_levels_done << ")\n";
    return false;
  }
  if (world.platform_time() - scene_since_ > k_level_time_limit) {
    std::cerr << "bot: nothing happened for " << k_level_time_limit << " s in scene " << world.scene_index()
              << "; giving up\n";
    status_ = 1;
    return false;
  }

  if (!in_level(world)) {
    press(k_start);
    return true;
  }

  // A new level load: its own rig, nothing pressed or reported yet.
  if (!rig_) {
    rig_ = world.find(k_player);
    if (!rig_) return true;
    scene_ = world.scene_index();
    scene_since_ = world.platform_time();
    reported_ = false;
    started_at_.reset();
    gems_ = 0;
  }

  if (!reported_) {
    // The flags of the level before stay up until this level's first frame; a run counts once it starts.
    if (run_live() && PlayerController::isHandTouched && !started_at_) started_at_ = world.time();
    if (!started_at_) return true;
    if (run_live()) {
      gems_ = PointScript::collected_coins_2;
      return true;
    }
    const bool complete = PlayerFollower::isGameComplete;
    report(complete);
    reported_ = true;
    ++played_;
    if (!complete) {
      status_ = 1;
      return false;
    }
    if (app_.prefs().get_int(k_last_played_level, 1) >= k_all_levels_done) return false;
    if (desc_.levels && played_ >= *desc_.levels) return false;
  }

  // The doubling is declined first; the next-level button shows once the count-up is done.
  press(app_.ui().find_button(k_no_thanks) ? k_no_thanks : k_next);
  return true;
}

}  // namespace sky
