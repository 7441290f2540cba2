/*
 * A source takes its mixer voice lazily: the first `play` that finds an audio service opens one,
 * and the source keeps it until its destructor closes it or the service detaches it. `audio_` and
 * `voice_` are set and cleared together, so a non-null `audio_` means a voice is held, and the
 * other methods do nothing without one.
 */
#include "platform/audio/audio_source.h"

#include "engine/world.h"
#include "platform/audio/audio.h"

namespace sky {

AudioSource::AudioSource(AudioSourceDesc desc)
    : clip(std::move(desc.clip)), loop(desc.loop), volume(desc.volume) {}

// The voice members keep their defaults; a shared voice number would be closed by both
// destructors.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), clip(other.clip), loop(other.loop), volume(other.volume) {}

AudioSource::~AudioSource() {
  if (audio_) audio_->close_voice(voice_);
}

bool AudioSource::take_voice() {
  if (audio_) return true;
  Audio* audio = world().services().audio;
  if (!audio) return false;
  const int voice = audio->open_voice(*this);
  if (voice < 0) return false;
  audio_ = audio;
  voice_ = voice;
  return true;
}

void AudioSource::detach_audio() {
  audio_ = nullptr;
  voice_ = -1;
}

void AudioSource::play() {
  if (!is_active_and_enabled() || !take_voice()) return;
  audio_->play(voice_, clip, loop, volume);
  applied_volume_ = volume;
}

void AudioSource::pause() {
  if (audio_) audio_->pause(voice_);
}

void AudioSource::unpause() {
  if (audio_ && is_active_and_enabled()) audio_->resume(voice_);
}

void AudioSource::stop() {
  if (audio_) audio_->stop(voice_);
}

bool AudioSource::is_playing() const {
  return audio_ && audio_->is_playing(voice_);
}

void AudioSource::update() {
  if (audio_ && volume != applied_volume_) {
    audio_->set_volume(voice_, volume);
    applied_volume_ = volume;
  }
}

void AudioSource::on_disable() {
  stop();
}

}  // namespace sky
