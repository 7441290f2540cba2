#include "app/bot.h"

#include <nlohmann/json.hpp>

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

void BotSteering::before_frame() {
  if (!in_level(world_) || !run_live()) return release();
  const float dt = world_.delta_time() > 0.0f ? world_.delta_time() : 1.0f / 60.0f;
  const PlanSettings settings{.frame_seconds = dt};
  const auto course = reader_.read(world_, settings.horizon_seconds);
  if (!course) return release();
  const BallPlans& plans = planner_.plan(*course, settings);
  int left = plans.left.move;
  const int right = plans.right.move;
  // The gate opens on the first key; that frame moves nothing, and the next plan may let it go again.
  if (!PlayerController::isHandTouched && left == 0 && right == 0) left = 1;
  hold(0, left < 0);
  hold(1, left > 0);
  hold(2, right < 0);
  hold(3, right > 0);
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
