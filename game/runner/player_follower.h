#pragma once
// `PlayerFollower`, on each level's camera rig "CamHolder": resets the per-level run state when the level
// starts (the revive turn, `isLongDropped`, `isLongpath`, both run flags), dresses the level badge (text and
// band colour), and after every frame's updates keeps the rig 6 behind the left ball (and, in the levels
// that track height, 5.31 above it). It freezes while the run is over or won.
// Names the run flags `isGameOver` and `isGameComplete` (state/run_state.h).
// Library: sky_runner.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sky {

struct PlayerFollowerDesc {
  GameObject* Player = nullptr;
  GameObject* Player_Left = nullptr;
};

class PlayerFollower final : public ComponentOf<PlayerFollower> {
 public:
  static constexpr bool& isGameComplete = run_state.isGameComplete;
  static constexpr bool& isGameOver = run_state.isGameOver;

  explicit PlayerFollower(PlayerFollowerDesc desc = {});

  Ref<GameObject> Player;
  Ref<GameObject> Player_Left;
  Ref<Text> CurruntLevelText;
  Ref<Image> bg_Image;

  // The level starts: run state reset, badge dressed.
  void start() override;
  // The follow camera.
  void late_update() override;
};

}  // namespace sky
