#pragma once
// `PlayerFollower`, on each level's camera rig: the run flags `isGameOver` and `isGameComplete`, which
// every reader takes as the end of the run. The flags are header-only class-wide fields, so readers (the
// UI root's panels, the captions) need no runner library.
// The camera follow and the level-start steps are the runner's to add to this class.
#include "engine/world.h"

namespace sky {

class PlayerFollower final : public ComponentOf<PlayerFollower> {
 public:
  static inline bool isGameComplete = false;
  static inline bool isGameOver = false;
};

}  // namespace sky
