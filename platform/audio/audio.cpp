#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/device/assets.h"
#include "platform/device/log.h"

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
  std::filesystem::path clip_dir;
  std::unordered_map<std::string, Mix_Chunk*, NameHash, std::equal_to<>> clips;  // null: missing
  std::vector<Voice> voices;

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

  Mix_Chunk* clip(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!plain_name(name)) {
      log_warning("audio: clip name \"" + std::string(name) + "\" is not a plain name; it plays as silence");
    } else {
      const auto path = clip_dir / (std::string(name) + ".wav");
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error))
        log_warning("audio: no clip \"" + std::string(name) + "\" at " + path.string() +
                    "; it plays as silence");
      else if (!(chunk = Mix_LoadWAV(path.c_str())))
        log_warning("audio: cannot read " + path.string() + " (" + Mix_GetError() + "); it plays as silence");
    }
    clips.emplace(std::string(name), chunk);
    return chunk;
  }
};

Audio::Audio(AudioDesc desc) : impl_(std::make_unique<Impl>()) {
  impl_->clip_dir = asset_dir() / "audio";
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
  if (impl_->mixer) Mix_HaltChannel(-1);
  for (auto& voice : impl_->voices)
    if (voice.owner) voice.owner->detach_audio();
  for (auto& [name, chunk] : impl_->clips)
    if (chunk) Mix_FreeChunk(chunk);
  if (impl_->mixer) Mix_CloseAudio();
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::audible() const {
  return impl_->audible;
}

double Audio::clip_seconds(std::string_view name) {
  if (!impl_->mixer) return 0.0;
  const Mix_Chunk* chunk = impl_->clip(name);
  if (!chunk) return 0.0;
  const int bytes_per_frame = SDL_AUDIO_BITSIZE(impl_->format) / 8 * impl_->channels;
  return static_cast<double>(chunk->alen) / bytes_per_frame / impl_->frequency;
}

void Audio::pause_all() {
  if (!impl_->mixer || impl_->all_paused) return;
  impl_->all_paused = true;
  Mix_Pause(-1);
}

void Audio::resume_all() {
  if (!impl_->mixer || !impl_->all_paused) return;
  impl_->all_paused = false;
  // Voices their sources paused stay paused.
  for (size_t i = 0; i < impl_->voices.size(); ++i)
    if (!impl_->voices[i].paused) Mix_Resume(static_cast<int>(i));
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
  Mix_HaltChannel(voice);
  impl_->voices[voice] = {};
}

void Audio::play(int voice, std::string_view clip, bool loop, float volume) {
  if (!impl_->valid(voice)) return;
  Mix_HaltChannel(voice);
  impl_->voices[voice].paused = false;
  Mix_Chunk* chunk = impl_->clip(clip);
  if (!chunk) return;
  Mix_Volume(voice, mixer_volume(volume));
  // A chunk looped by the mixer repeats sample-exactly, which a seamless music loop needs.
  if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0) {
    log_warning("audio: cannot play \"" + std::string(clip) + "\" (" + Mix_GetError() + ")");
    return;
  }
  if (impl_->all_paused) Mix_Pause(voice);
}

void Audio::set_volume(int voice, float volume) {
  if (impl_->valid(voice)) Mix_Volume(voice, mixer_volume(volume));
}

void Audio::pause(int voice) {
  if (!impl_->valid(voice) || impl_->voices[voice].paused || !Mix_Playing(voice)) return;
  impl_->voices[voice].paused = true;
  Mix_Pause(voice);
}

void Audio::resume(int voice) {
  if (!impl_->valid(voice) || !impl_->voices[voice].paused) return;
  impl_->voices[voice].paused = false;
  if (!impl_->all_paused) Mix_Resume(voice);
}

void Audio::stop(int voice) {
  if (!impl_->valid(voice)) return;
  Mix_HaltChannel(voice);
  impl_->voices[voice].paused = false;
}

bool Audio::is_playing(int voice) const {
  // The mixer counts a paused channel as playing; a source's own pause must read as not playing.
  return impl_->valid(voice) && !impl_->voices[voice].paused && Mix_Playing(voice) != 0;
}

}  // namespace sky
