#include "game/services/self_hiding_panels.h"

namespace sky {

// Both the first showing's awake and its enable start a countdown; whichever ends first hides the
// canvas, which ends the other one with it.
void FadeOutPanle::awake() {
  start_routine(HideLater());
}

void FadeOutPanle::on_enable() {
  start_routine(HideLater());
}

Routine FadeOutPanle::HideLater() {
  co_await wait_seconds(k_fade_out_seconds);
  game_object().set_active(false);
}

void ConnectionErrorPanle::awake() {
  start_routine(HideLater());
}

void ConnectionErrorPanle::on_enable() {
  start_routine(HideLater());
}

Routine ConnectionErrorPanle::HideLater() {
  co_await wait_seconds(k_connection_notice_seconds);
  game_object().set_active(false);
}

}  // namespace sky
