#pragma once
// `PlayerFollower`, on each level's camera rig "CamHolder": resets the per-level run state when the level
// starts ("Watched_Ad", `isLongDropped`, `isLongpath`, both run flags), dresses the level badge (text and
// band colour), and after every frame's updates keeps the rig 6 behind the left ball (and, in the levels
// that track height, 5.31 above it). It freezes while the run is over or won.
// Declares the run flags `isGameOver` and `isGameComplete`: header-only class-wide fields, so readers
// (the UI root's panels, the captions) need no runner library.
// Library: sky_runner.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sky {

struct PlayerFollowerDesc {
  GameObject* Player = nullptr;
  GameObject* Player_Left = nullptr;
};

class PlayerFollower final : public ComponentOf<PlayerFollower> {
 public:
  static constexpr float k_behind = 6.0f;
  static constexpr float k_above = 5.31f;
  static inline bool isGameComplete = false;
  static inline bool isGameOver = false;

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
