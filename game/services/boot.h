#pragma once
// The short-lived screens around play: `StartLoadingScript` (the loading screen that brings up the UI
// root and the sound object after four seconds and then removes itself), `Manager` (a persistent single
// instance that carries whatever is placed under it), `FadeOutPanle` (the fade-out canvas hides itself
// 0.8 s after each showing) and `ConnectionErrorPanle` (the connection notice hides itself 2 s after each
// showing; showing it again while it is up does not restart the count).
// None has public operations; other code only activates their objects. Timings are game time.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

inline constexpr double k_loading_seconds = 4.0;
// A scene change: the fade-in covers the game this long before the scene loads, then the fade-out
// uncovers the new one.
inline constexpr double k_scene_fade_seconds = 1.0;
inline constexpr double k_fade_out_seconds = 0.8;
inline constexpr double k_connection_notice_seconds = 2.0;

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

class Manager final : public ComponentOf<Manager> {
 public:
  static inline Ref<Manager> instance{};

  // Single instance: a later copy removes its own object.
  void awake() override;
};

class FadeOutPanle final : public ComponentOf<FadeOutPanle> {
 public:
  void awake() override;
  void on_enable() override;

 private:
  Routine HideLater();
};

class ConnectionErrorPanle final : public ComponentOf<ConnectionErrorPanle> {
 public:
  void awake() override;
  void on_enable() override;

 private:
  Routine HideLater();
};

}  // namespace sky
