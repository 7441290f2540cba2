#pragma once
// Two trigger zones along the track. `NOWatchadColliderScript`: a ball entering or touching it withdraws
// the revive offer for the rest of the level load (`isLongDropped`) and logs the ball's tag.
// `LongPathScript`: a ball entering it takes its `enemy` (a gate across the track) out of play.
// Only objects tagged "Player_Left" or "Player_Right" count. Library: sky_runner.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

class NOWatchadColliderScript final : public ComponentOf<NOWatchadColliderScript> {
 public:
  void on_trigger_enter(GameObject& other) override;
  void on_collision_enter(GameObject& other) override;
};

class LongPathScript final : public ComponentOf<LongPathScript> {
 public:
  explicit LongPathScript(GameObject* enemy = nullptr) : enemy(enemy) {}

  Ref<GameObject> enemy;

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace sky
