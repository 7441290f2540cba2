#pragma once
// `PointScript`, one per level scene: owner of the run's gem counters, which it names (state/run_state.h).
// When created it clears `WatchAdButtonScript.videoLoaded`, zeroes the three counters and, in a counted
// level (5, 10, ..., 60), counts the children of "Points" (at most 200) into `total_points`.
// Both collected counters always change together. Library: sky_gems.
#include "engine/world.h"
#include "game/state/run_state.h"

namespace sky {

class PointScript final : public ComponentOf<PointScript> {
 public:
  static constexpr int k_max_counted = 200;
  static constexpr int& total_points = run_state.total_points;
  static constexpr int& collected_coins = run_state.collected_coins;
  static constexpr int& collected_coins_2 = run_state.collected_coins_2;

  // The counter reset.
  void awake() override;
  // Adds a counted level's gem total to `total_points`.
  void PointsCounter();
};

}  // namespace sky
