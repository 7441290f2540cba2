#pragma once
// The sound service over SDL_mixer: opens the output device, loads clips by name from
// `asset_dir()/audio/<name>.wav` (cached, each file opened once) and gives every `AudioSource` a mixer
// channel of its own ("voice"), so effects never cut each other off.
//
// A clip played once is an effect: decoded into memory on its first play, so it starts at once. A looped
// clip is music: it streams from its file through the mixer's single music stream, so a long loop never
// sits decoded in memory. The stream loops seamlessly (the mixer seeks back to the first sample).
//
// With no sound device, or when asked to be silent (headless runs), it opens SDL's `dummy` driver: clips
// still load and voices keep time as if they played, but nothing is heard. It says so once in the log.
// A missing or unreadable clip is logged once and plays as silence; nothing here throws or aborts.
// It does not mix in software, fade or position sounds in space; volume is per voice, 0 to 1.
// It does not play two looped clips at once: the mixer has one music stream, and a looped play takes it
// from whichever voice held it (that voice then reads as stopped).
#include <memory>
#include <string_view>

namespace sky {

class AudioSource;

struct AudioDesc {
  bool silent = false;  // use the dummy driver even when a sound device exists
};

class Audio final {
 public:
  explicit Audio(AudioDesc desc = {});
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  // Stops every voice and detaches the sources that still hold one.
  ~Audio();

  // True when sound reaches a real device; false on the dummy driver or with no mixer at all.
  bool audible() const;
  // The clip's length in seconds, or 0 for a missing or unreadable clip; only the file's header is read
  // unless the clip is already in memory.
  double clip_seconds(std::string_view name);

  // The app going to the background and coming back: every voice halts where it is, then carries on.
  void pause_all();
  void resume_all();

  // --- voices, used by AudioSource
  // A free channel for the source, or -1 when no mixer is open.
  int open_voice(AudioSource& owner);
  // Stops the voice and returns its channel for reuse.
  void close_voice(int voice);
  // Plays the clip from its start on the voice, replacing whatever it played; `loop` streams it as the
  // music and repeats it seamlessly.
  void play(int voice, std::string_view clip, bool loop, float volume);
  void set_volume(int voice, float volume);
  void pause(int voice);
  void resume(int voice);
  void stop(int voice);
  // Sounding now: false when stopped, finished, paused by its source or never played. A voice held by
  // `pause_all` still counts as playing: it carries on when the app comes back.
  bool is_playing(int voice) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
