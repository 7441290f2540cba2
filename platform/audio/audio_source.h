#pragma once
// A sound on a world object: a clip by name (a file of asset_dir()/audio without its extension), a loop
// switch and a volume from 0 to 1. `play` starts the clip from its beginning, also when it is already
// playing; `pause` holds it where it is and `unpause` carries on from there; `stop` ends it.
// A source plays only while it is enabled on an active object; disabling, deactivating or removing it
// stops its sound. Without an audio service (a test world, or one made before the service) it stays silent.
// `loop` and `clip` take effect at the next `play`; a changed `volume` within the frame.
// A looping source is music, streamed from its file: only one plays at a time, the latest `play` wins.
#include <string>

#include "engine/component.h"

namespace sky {

class Audio;

struct AudioSourceDesc {
  std::string clip;
  bool loop = false;
  float volume = 1.0f;
};

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  explicit AudioSource(AudioSourceDesc desc = {});
  // A copy takes the settings, not the sound that is playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::string clip;
  bool loop;
  float volume;

  void play();
  void pause();
  void unpause();
  void stop();
  // Sounding now: false once stopped, finished or paused.
  bool is_playing() const;

  void update() override;
  void on_disable() override;

 private:
  friend class Audio;

  bool take_voice();
  // Called by a service that goes away before its sources.
  void detach_audio();

  Audio* audio_ = nullptr;
  int voice_ = -1;
  float applied_volume_ = 0.0f;
};

}  // namespace sky
