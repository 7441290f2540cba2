/*
 * Assigns in place, so class-wide flag references bound into `run_state`, such as
 * `PlayerFollower::isGameOver`, stay valid and read the reset values.
 */
#include "game/process_state/process_state.h"

#include "game/ad_service/ad_service.h"
#include "game/services/persistent_manager.h"
#include "game/services/sound_manager.h"
#include "game/state/run_state.h"
#include "game/ui_root/run_outcome.h"

namespace sky {

void reset_process_state() {
  run_state = {};
  StartCanvasButtonScript::instance = {};
  SoundManager::instance = {};
  Manager::instance = {};
  Admob_Banner_Script::instance = {};
}

}  // namespace sky
