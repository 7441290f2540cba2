#include "game/runner/level_progress.h"

#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/state/object_names.h"

namespace sky {

void Level_ProgressScript::start() {
  value = 0.0f;
}

void Level_ProgressScript::update() {
  ProgressDinamically();
}

void Level_ProgressScript::ProgressDinamically() {
  if (!world().find(k_player)) return;
  if (!Player) {
    // A new level: the old rig went with its scene. This frame only finds the new one.
    Player = world().find(k_player);
    FinishPoint = world().find(k_finish_point);
    StartPoint = world().find(k_start_point);
    return;
  }
  if (PlayerFollower::isGameComplete || PlayerFollower::isGameOver || !PlayerController::isHandTouched)
    return;
  if (!progress || !StartPoint || !FinishPoint) return;
  progress->set_min_value(StartPoint->position().z);
  progress->set_max_value(FinishPoint->position().z);
  value = Player->position().z;
  progress->set_value(value);
}

}  // namespace sky
