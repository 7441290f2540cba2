#pragma once
// `SoundManager`, on the persistent object "SoundManager": plays the game's sound effects while
// "game_sound" reads 0 and keeps the background music playing or paused to follow "game_music" each frame.
// Every play reads the setting at the moment of the call; a source already playing starts over.
// It does not vibrate (each caller reads "game_vibrate" itself) and holds no state beyond its sources,
// which live on or under its own object so they survive scene loads with it.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/audio/audio_source.h"

namespace sky {

struct SoundManagerDesc {
  AudioSource* Button_Click_sound = nullptr;
  AudioSource* Collct_sound = nullptr;
  AudioSource* Collct__continue_sound = nullptr;
  AudioSource* Destroy_sound = nullptr;
  AudioSource* Win_sound = nullptr;
  AudioSource* game_bg_music = nullptr;
  AudioSource* ball_fall_sound = nullptr;
  AudioSource* Unlock_sound = nullptr;
};

class SoundManager final : public ComponentOf<SoundManager> {
 public:
  static inline Ref<SoundManager> instance{};

  explicit SoundManager(SoundManagerDesc desc = {});

  Ref<AudioSource> Button_Click_sound;
  Ref<AudioSource> Collct_sound;
  Ref<AudioSource> Collct__continue_sound;
  Ref<AudioSource> Destroy_sound;
  Ref<AudioSource> Win_sound;
  Ref<AudioSource> game_bg_music;
  Ref<AudioSource> ball_fall_sound;
  Ref<AudioSource> Unlock_sound;

  // Single instance: a later copy removes its own object.
  void awake() override;
  // Music follows "game_music": 0 plays, 1 pauses, anything else leaves it.
  void update() override;

  void Button_Click();
  void Collect_Click();
  void Ball_Fall_Sound();
  void Collect_Continue_Play();
  // Stops the running tally whatever the setting.
  void Collect_Continue_Stop();
  void Destrot_Click();
  void Win_Click();
  // A skin or theme has just become the player's.
  void Unlock_Click();
};

// The UI's click hook (`Ui::set_click_sound`): every press plays the click through the live sound
// object; nothing while the loading screen is still up.
void play_button_click();

}  // namespace sky
