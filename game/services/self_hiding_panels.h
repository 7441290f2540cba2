#pragma once
// The canvases that hide themselves a while after each showing: `FadeOutPanle` (the fade-out that
// uncovers a newly loaded scene, 0.8 s) and `ConnectionErrorPanle` (the connection notice, 2 s; showing
// it again while it is up does not restart the count). Neither has public operations; other code only
// activates their objects. Timings are game time.
// Library: sky_services.
#include "engine/world.h"

namespace sky {

// A scene change: the fade-in covers the game this long before the scene loads, then the fade-out
// uncovers the new one.
inline constexpr double k_scene_fade_seconds = 1.0;
inline constexpr double k_fade_out_seconds = 0.8;
inline constexpr double k_connection_notice_seconds = 2.0;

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
