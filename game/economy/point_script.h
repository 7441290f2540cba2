#pragma once
// `PointScript`, one per level scene: owner of the run's gem counters, process-wide and header-only so
// the screens that show them need no economy library.
// The counter reset and `PointsCounter()` are the gem pickups' to add to this class.
#include "engine/world.h"

namespace sky {

class PointScript final : public ComponentOf<PointScript> {
 public:
  static inline int total_points = 0;
  static inline int collected_coins = 0;
  static inline int collected_coins_2 = 0;
};

}  // namespace sky
