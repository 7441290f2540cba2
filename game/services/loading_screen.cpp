#include "game/services/loading_screen.h"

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

}  // namespace sky
