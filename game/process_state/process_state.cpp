#include "game/process_state/process_state.h"

#include "game/ad_service/ad_service.h"
#include "game/gems/run_gem_counters.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/services/persistent_manager.h"
#include "game/services/sound_manager.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"

namespace sky {

void reset_process_state() {
  StartCanvasButtonScript::instance = {};
  StartCanvasButtonScript::isLongDropped = false;
  StartCanvasButtonScript::isLongpath = false;
  SoundManager::instance = {};
  Manager::instance = {};
  PlayerFollower::isGameComplete = false;
  PlayerFollower::isGameOver = false;
  PlayerController::isHandTouched = false;
  MyTochRightScript::value = 0;
  PointScript::total_points = 0;
  PointScript::collected_coins = 0;
  PointScript::collected_coins_2 = 0;
  Admob_Banner_Script::instance = {};
  GameOverScript::isDropped = false;
  WatchAdButtonScript::videoLoaded = false;
}

}  // namespace sky
