#pragma once
// `StartLoadingScript`: the loading screen brings up the UI root and the sound object after four seconds
// and then removes itself. It has no public operations; the boot scene only places it. A missing
// reference leaves the screen up, the visible sign of a broken boot scene. Timings are game time.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

inline constexpr double k_loading_seconds = 4.0;

struct StartLoadingScriptDesc {
  GameObject* UI = nullptr;
  GameObject* SoundManager = nullptr;
};

class StartLoadingScript final : public ComponentOf<StartLoadingScript> {
 public:
  explicit StartLoadingScript(StartLoadingScriptDesc desc = {});

  Ref<GameObject> UI;
  Ref<GameObject> SoundManager;

  // Starts the loading sequence.
  void awake() override;

 private:
  Routine Loading();
};

}  // namespace sky
