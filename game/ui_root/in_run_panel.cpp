/*
 * Compares the panel's active state with the two static run-end flags each frame and switches it
 * only on a mismatch.
 */
#include "game/ui_root/in_run_panel.h"

#include "game/runner/player_follower.h"

namespace sky {

void CurruntUIScript::update() {
  if (!C_Ui_Panle) return;
  const bool run_over = PlayerFollower::isGameComplete || PlayerFollower::isGameOver;
  if (run_over && C_Ui_Panle->active_self()) C_Ui_Panle->set_active(false);
  if (!run_over && !C_Ui_Panle->active_self()) C_Ui_Panle->set_active(true);
}

}  // namespace sky
