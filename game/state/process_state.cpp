/*
 * Clears the instance references and the two run flags held in static members, which would
 * otherwise outlast any one world.
 */
#include "game/state/process_state.h"

#include "game/services/boot.h"
#include "game/services/sound_manager.h"
#include "game/ui_root/start_canvas_button_script.h"

namespace sky {

void reset_process_state() {
  StartCanvasButtonScript::instance = {};
  StartCanvasButtonScript::isLongDropped = false;
  StartCanvasButtonScript::isLongpath = false;
  SoundManager::instance = {};
  Manager::instance = {};
}

}  // namespace sky
