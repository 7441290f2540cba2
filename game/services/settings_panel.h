#pragma once
// `SoundUIManager`, on the settings panel: three toggles flip "game_sound", "game_music" and
// "game_vibrate" between 0 (on) and 1 (off), three indicators show each frame which are on, and a close
// button hides the panel. Values other than 0 and 1 are left alone by toggles and indicators alike.
// It keeps no state: everything it shows is read from the store each frame.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

struct SoundUIManagerDesc {
  GameObject* SettingCanvas = nullptr;
  GameObject* sound_selected = nullptr;
  GameObject* music_selected = nullptr;
  GameObject* vibrate_selected = nullptr;
};

class SoundUIManager final : public ComponentOf<SoundUIManager> {
 public:
  explicit SoundUIManager(SoundUIManagerDesc desc = {});

  Ref<GameObject> SettingCanvas;
  Ref<GameObject> sound_selected;
  Ref<GameObject> music_selected;
  Ref<GameObject> vibrate_selected;

  // Indicators follow the three keys.
  void update() override;

  void SoundButton();
  void MusicButton();
  void VibrateButton();
  void CloseButton();
};

}  // namespace sky
