/*
 * Compares the two run-end flags with the panel's own active flag each frame and switches it only
 * on a mismatch.
 */
#include "game/ui_root/in_run_panel.h"

#include "game/state/run_state.h"

namespace sky {

void CurruntUIScript::update() {
  if (!C_Ui_Panle) return;
  const bool run_over = run_state.isGameComplete || run_state.isGameOver;
  if (run_over && C_Ui_Panle->active_self()) C_Ui_Panle->set_active(false);
  if (!run_over && !C_Ui_Panle->active_self()) C_Ui_Panle->set_active(true);
}

}  // namespace sky
