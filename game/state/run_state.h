#pragma once
// The run's state: the flags, the revive bookkeeping, the finger side and the gem counters that a run
// keeps while it lasts, in one place, `run_state`. Below, for each field: who sets it, who reads it and
// when it resets.
// The classes that own a field in the game's telling keep it under their name as a reference into this
// (`PlayerFollower::isGameOver` is `run_state.isGameOver`): the automation's `dump`, the scenarios, the
// tests and the folders that link the owner use those names; a folder that does not link the owner (the
// UI root reading the runner's flags, the shop, the ad service, the gem counters) reads and writes the
// field here, which links nothing.
// Nothing here is stored: a new process starts from these defaults, and the tests stand for one with
// `run_state = {}` (process_state).
// It does not hold the stored progress (the preference store does) or the single instances' handles
// (each class keeps its own `instance`).
// Library: sky_state (header only).

namespace sky {

struct RunState {
  // --- the run flags

  // `PlayerFollower::isGameOver`: the run is lost. Set by an obstacle hit (runner/ball_contacts.cpp) and
  // by a fall below `k_fall_height` (runner/runner_rig.cpp), both unless the level is already won.
  // Read by everything that moves or shows a live run: the rig, the balls' steering, the off-track drop,
  // the decorative motion, the camera, the progress bar, the in-run panel, the shop's close (which
  // outcome panel comes back) and the bot.
  // Cleared at each level start (runner/player_follower.cpp) and by a revive
  // (ui_root/revive_and_gem_offers.cpp).
  bool isGameOver = false;
  // `PlayerFollower::isGameComplete`: the level is won. Set when the left ball reaches the finish
  // (runner/ball_contacts.cpp); read by the same readers as `isGameOver` and by the obstacle and fall
  // checks, which then lose nothing. Cleared at each level start.
  bool isGameComplete = false;
  // `PlayerController::isHandTouched`: the run has left the start gate. Set by the first steering input
  // (a moved touch, a key, a pad; runner/runner_rig.cpp); read by the steering, the off-track drop, the
  // decorative motion, the hand hint and the bot. Cleared when the rig starts and by a revive, which waits
  // at the gate again.
  bool isHandTouched = false;
  // `MyTochRightScript::value`: the half of the screen the first finger landed on, 0 not decided, 1 the
  // right half, 2 the left half. Set and read by the two balls' touch steering (runner/touch_steering.cpp);
  // back to 0 when the right ball starts and whenever no finger is down.
  int first_finger_half = 0;

  // --- the revive bookkeeping

  // `StartCanvasButtonScript::isLongDropped`: a no-revive zone was entered, so the game-over panel offers
  // no revive. Set by the zone (runner/track_zones.cpp, runner/ball_contacts.cpp); read by the game-over
  // panel (ui_root/game_over_script.cpp). Cleared when the UI root starts and at each level start.
  bool isLongDropped = false;
  // `StartCanvasButtonScript::isLongpath`: a long-path zone was entered, so a revive after a fall moves
  // the balls further on. Set by the zone (runner/ball_contacts.cpp); read by the revive
  // (ui_root/revive_and_gem_offers.cpp). Cleared when the UI root starts and at each level start.
  bool isLongpath = false;
  // `GameOverScript::isDropped`: the run ended with a ball below the fall height, not at an obstacle. Set
  // by the game-over panel while it shows (ui_root/game_over_script.cpp); read by the revive, which places
  // the balls by it and clears it. Also cleared when the panel first starts, once per process.
  bool isDropped = false;
  // `WatchAdButtonScript::videoLoaded`: a revive video opened in this level load, so the game-over panel
  // offers no second one. Set when the rewarded video opens over the game-over panel and cleared when it
  // fails to show there (ad_service/ad_reward_routing.cpp); read by the game-over panel. Cleared when the
  // revive offer first starts and at each level start (gems/run_gem_counters.cpp).
  bool videoLoaded = false;

  // --- the run's gems

  // `PointScript::total_points`: the gems a counted level holds (5, 10, ..., 60; at most 200). Zeroed and
  // then counted at each level start (gems/run_gem_counters.cpp); read by the in-run gem counter
  // (ui_root/gem_counter_ui.cpp).
  int total_points = 0;
  // `PointScript::collected_coins`: the run's gems, which the count-up (ui_root/gem_count_up.cpp) pays
  // into the balance. Zeroed at each level start; one more for each gem collected (gems/gem_pickup.cpp);
  // raised to the won level's minimum (ui_root/game_complete_script.cpp) and doubled
  // (ui_root/gem_doubling.cpp); read by the count-up and the in-run gem counter.
  int collected_coins = 0;
  // `PointScript::collected_coins_2`: the same figure as the level-complete panel shows it, changed
  // wherever `collected_coins` is; read by the panel's figure and the bot.
  int collected_coins_2 = 0;
};

inline RunState run_state{};

}  // namespace sky
