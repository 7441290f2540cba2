#pragma once
// `PointScript`, one per level scene: owner of the run's gem counters. When created it clears
// `WatchAdButtonScript.videoLoaded`, zeroes the three counters and, in a counted level (5, 10, ..., 60),
// counts the children of "Points" (at most 200) into `total_points`.
// The counters are process-wide and header-only, so the screens that show them need no gems library;
// both collected counters always change together. Library: sky_gems.
#include "engine/world.h"

namespace sky {

class PointScript final : public ComponentOf<PointScript> {
 public:
  static constexpr int k_max_counted = 200;
  static inline int total_points = 0;
  static inline int collected_coins = 0;
  static inline int collected_coins_2 = 0;

  // The counter reset.
  void awake() override;
  // Adds a counted level's gem total to `total_points`.
  void PointsCounter();
};

}  // namespace sky
