#include "game/services/boot.h"

#include "engine/single_instance.h"

namespace sky {

StartLoadingScript::StartLoadingScript(StartLoadingScriptDesc desc)
    : UI(desc.UI), SoundManager(desc.SoundManager) {}

void StartLoadingScript::awake() {
  start_routine(Loading());
}

Routine StartLoadingScript::Loading() {
  co_await wait_seconds(k_loading_seconds);
  // A missing reference leaves the loading screen up: that is the visible sign of a broken boot scene.
  if (!UI) co_return;
  UI->set_active(true);
  if (!SoundManager) co_return;
  SoundManager->set_active(true);
  world().destroy(game_object());
}

void Manager::awake() {
  claim_single_instance(*this, instance);
}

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
