#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/assets.h"
#include "base/log.h"
#include "platform/audio/audio_source.h"

#ifdef SKY_QUIET_ALSA
#include <alsa/asoundlib.h>
#endif

namespace sky {

namespace {

constexpr int k_rate = 44100;
// 512 frames is about 12 ms: a button click answers within the frame that pressed it.
constexpr int k_buffer_frames = 512;
constexpr int k_first_channels = 16;

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Clip names become file names, so only plain names are accepted: nothing can step out of the folder.
bool plain_name(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

int mixer_volume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// SDL_mixer 2.6 stores a channel's pause as the tick it came at and reads a tick of 0 as "not paused",
// so a pause in the first millisecond of SDL's timer (or at its wrap, every 49.7 days) is dropped and
// the channel plays on. Pausing on a later tick keeps it; the check afterwards catches a wrap between
// the two reads of the clock. The music stream's pause is a plain switch and needs none of this.
void pause_channel(int channel) {
  do {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel);
  } while (Mix_Playing(channel) && !Mix_Paused(channel));
}

}  // namespace

struct Audio::Impl {
  struct Voice {
    AudioSource* owner = nullptr;
    bool paused = false;  // by its source, not by pause_all
  };

  bool subsystem = false;
  bool mixer = false;
  bool audible = false;
  bool all_paused = false;
  int frequency = k_rate;
  int channels = 2;
  Uint16 format = AUDIO_S16SYS;
  // A clip is read the way it plays: an effect decoded whole, a loop as a stream over its file.
  struct Clip {
    bool readable = false;  // a plain name with a file the mixer has not refused
    Mix_Chunk* chunk = nullptr;
    Mix_Music* stream = nullptr;
  };

  std::filesystem::path clip_dir;
  std::unordered_map<std::string, Clip, NameHash, std::equal_to<>> clips;
  std::vector<Voice> voices;
  int music_voice = -1;  // the voice the music stream plays on

  bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem = true;
    if (Mix_OpenAudio(k_rate, AUDIO_S16SYS, 2, k_buffer_frames) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem = false;
      return false;
    }
    mixer = true;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(k_first_channels);
    voices.resize(k_first_channels);
    return true;
  }

  bool valid(int voice) const { return mixer && voice >= 0 && voice < static_cast<int>(voices.size()); }

  std::filesystem::path clip_path(std::string_view name) const {
    return clip_dir / (std::string(name) + ".wav");
  }

  // The clip's entry, checked once; null when it plays as silence.
  Clip* find(std::string_view name) {
    auto it = clips.find(name);
    if (it == clips.end()) {
      Clip clip;
      std::error_code error;
      if (!plain_name(name))
        log_warning("audio: clip name \"" + std::string(name) +
                    "\" is not a plain name; it plays as silence");
      else if (!std::filesystem::is_regular_file(clip_path(name), error))
        log_warning("audio: no clip \"" + std::string(name) + "\" at " + clip_path(name).string() +
                    "; it plays as silence");
      else
        clip.readable = true;
      it = clips.emplace(std::string(name), clip).first;
    }
    return it->second.readable ? &it->second : nullptr;
  }

  void refuse(Clip& clip, std::string_view name) {
    log_warning("audio: cannot read " + clip_path(name).string() + " (" + Mix_GetError() +
                "); it plays as silence");
    clip.readable = false;
  }

  Mix_Chunk* chunk(std::string_view name) {
    Clip* clip = find(name);
    if (!clip) return nullptr;
    if (!clip->chunk && !(clip->chunk = Mix_LoadWAV(clip_path(name).c_str()))) refuse(*clip, name);
    return clip->chunk;
  }

  Mix_Music* stream(std::string_view name) {
    Clip* clip = find(name);
    if (!clip) return nullptr;
    if (!clip->stream) {
      if (!(clip->stream = Mix_LoadMUS(clip_path(name).c_str())))
        refuse(*clip, name);
      else
        log_debug("audio: \"" + std::string(name) + "\" streams from " + clip_path(name).string());
    }
    return clip->stream;
  }

  bool holds_music(int voice) const { return voice == music_voice; }

  // Silences the voice, the music stream too when the voice holds it.
  void halt(int voice) {
    Mix_HaltChannel(voice);
    if (holds_music(voice)) {
      Mix_HaltMusic();
      music_voice = -1;
    }
    voices[voice].paused = false;
  }

  void play_effect(int voice, std::string_view name, float volume) {
    Mix_Chunk* effect = chunk(name);
    if (!effect) return;
    Mix_Volume(voice, mixer_volume(volume));
    if (Mix_PlayChannel(voice, effect, 0) < 0) {
      log_warning("audio: cannot play \"" + std::string(name) + "\" (" + Mix_GetError() + ")");
      return;
    }
    if (all_paused) pause_channel(voice);
  }

  void play_music(int voice, std::string_view name, float volume) {
    Mix_Music* music = stream(name);
    if (!music) return;
    if (music_voice >= 0) halt(music_voice);  // one stream: the voice that held it falls silent
    Mix_VolumeMusic(mixer_volume(volume));
    if (Mix_PlayMusic(music, -1) < 0) {
      log_warning("audio: cannot play \"" + std::string(name) + "\" (" + Mix_GetError() + ")");
      return;
    }
    music_voice = voice;
    // The stream's pause outlives a halt, so a new play states it either way.
    if (all_paused)
      Mix_PauseMusic();
    else
      Mix_ResumeMusic();
  }
};

namespace {

#ifdef SKY_QUIET_ALSA
void ignore_alsa_line(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA's library prints its own lines on stderr while SDL probes for a sound card (ten of them on a
// machine without one); the line the game logs about the outcome says what matters. SDL loads the same
// library, so the handler set here covers its probing too.
void quiet_sound_library() {
#ifdef SKY_QUIET_ALSA
  snd_lib_error_set_handler(ignore_alsa_line);
#endif
}

}  // namespace

Audio::Audio(AudioDesc desc) : impl_(std::make_unique<Impl>()) {
  impl_->clip_dir = asset_dir() / "audio";
  quiet_sound_library();
  std::string reason = "asked to be silent";
  if (!desc.silent) {
    if (impl_->open_device()) {
      const char* driver = SDL_GetCurrentAudioDriver();
      impl_->audible = driver && std::string_view(driver) != "dummy";
      if (impl_->audible) {
        log_debug(std::string("audio: sound on the ") + driver + " driver");
        return;
      }
      log_warning("audio: the dummy driver was chosen; running silent");
      return;
    }
    reason = std::string("no sound device (") + SDL_GetError() + ")";
  }
  // The override wins over an SDL_AUDIODRIVER naming a driver that just failed.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool opened = impl_->open_device();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (opened)
    log_warning("audio: " + reason + "; running silent on the dummy driver");
  else
    log_warning("audio: " + reason + " and no dummy driver (" + SDL_GetError() + "); running without sound");
}

Audio::~Audio() {
  if (impl_->mixer) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& voice : impl_->voices)
    if (voice.owner) voice.owner->detach_audio();
  for (auto& [name, clip] : impl_->clips) {
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
    if (clip.stream) Mix_FreeMusic(clip.stream);
  }
  if (impl_->mixer) Mix_CloseAudio();
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::audible() const {
  return impl_->audible;
}

double Audio::clip_seconds(std::string_view name) {
  if (!impl_->mixer) return 0.0;
  const Impl::Clip* clip = impl_->find(name);
  if (clip && clip->chunk) {
    const int bytes_per_frame = SDL_AUDIO_BITSIZE(impl_->format) / 8 * impl_->channels;
    return static_cast<double>(clip->chunk->alen) / bytes_per_frame / impl_->frequency;
  }
  // A stream reads the file's header only, where decoding a long loop to measure it would hold all of it.
  Mix_Music* stream = clip ? impl_->stream(name) : nullptr;
  return stream ? std::max(0.0, Mix_MusicDuration(stream)) : 0.0;
}

void Audio::pause_all() {
  if (!impl_->mixer || impl_->all_paused) return;
  impl_->all_paused = true;
  for (size_t i = 0; i < impl_->voices.size(); ++i) pause_channel(static_cast<int>(i));
  Mix_PauseMusic();
}

void Audio::resume_all() {
  if (!impl_->mixer || !impl_->all_paused) return;
  impl_->all_paused = false;
  // Voices their sources paused stay paused.
  for (size_t i = 0; i < impl_->voices.size(); ++i)
    if (!impl_->voices[i].paused) Mix_Resume(static_cast<int>(i));
  if (impl_->music_voice >= 0 && !impl_->voices[impl_->music_voice].paused) Mix_ResumeMusic();
}

int Audio::open_voice(AudioSource& owner) {
  if (!impl_->mixer) return -1;
  auto& voices = impl_->voices;
  auto free = std::find_if(voices.begin(), voices.end(), [](const Impl::Voice& v) { return !v.owner; });
  if (free == voices.end()) {
    const size_t used = voices.size();
    voices.resize(used * 2);
    Mix_AllocateChannels(static_cast<int>(voices.size()));
    free = voices.begin() + static_cast<std::ptrdiff_t>(used);
  }
  *free = {.owner = &owner};
  return static_cast<int>(free - voices.begin());
}

void Audio::close_voice(int voice) {
  if (!impl_->valid(voice)) return;
  impl_->halt(voice);
  impl_->voices[voice] = {};
}

void Audio::play(int voice, std::string_view clip, bool loop, float volume) {
  if (!impl_->valid(voice)) return;
  impl_->halt(voice);
  if (loop)
    impl_->play_music(voice, clip, volume);
  else
    impl_->play_effect(voice, clip, volume);
}

void Audio::set_volume(int voice, float volume) {
  if (!impl_->valid(voice)) return;
  if (impl_->holds_music(voice))
    Mix_VolumeMusic(mixer_volume(volume));
  else
    Mix_Volume(voice, mixer_volume(volume));
}

void Audio::pause(int voice) {
  if (!impl_->valid(voice) || impl_->voices[voice].paused) return;
  if (impl_->holds_music(voice)) {
    if (!Mix_PlayingMusic()) return;
    Mix_PauseMusic();
  } else {
    if (!Mix_Playing(voice)) return;
    pause_channel(voice);
  }
  impl_->voices[voice].paused = true;
}

void Audio::resume(int voice) {
  if (!impl_->valid(voice) || !impl_->voices[voice].paused) return;
  impl_->voices[voice].paused = false;
  if (impl_->all_paused) return;
  if (impl_->holds_music(voice))
    Mix_ResumeMusic();
  else
    Mix_Resume(voice);
}

void Audio::stop(int voice) {
  if (impl_->valid(voice)) impl_->halt(voice);
}

bool Audio::is_playing(int voice) const {
  // The mixer counts a paused channel or stream as playing; a source's own pause must read as not playing.
  if (!impl_->valid(voice) || impl_->voices[voice].paused) return false;
  return impl_->holds_music(voice) ? Mix_PlayingMusic() != 0 : Mix_Playing(voice) != 0;
}

}  // namespace sky
