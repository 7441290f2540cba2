#pragma once
// Holds the mixer that an `Audio` opened, so that a test decides when it mixes. On SDL's dummy driver
// the device still plays in real time on its own thread: left running, a short clip could end between
// two assertions of a busy test. Held, the device is paused and the mixer does not run at all, so no
// sound advances or ends; `mix_frames` lets it mix whole buffers until at least that many frames have
// gone out, and holds it again (from inside the mixer's own callback) before it returns.
// It does not speed the mixer up: each buffer still takes its time on the dummy driver. Make one after
// the `Audio` and drop it before; it expects the mixer's device to be the only audio device open.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace sky {

class HeldMixer {
 public:
  HeldMixer() {
    // SDL_mixer 2.6 keeps the id of the device it opened to itself; SDL 2 numbers open devices from 1
    // in a small table, so the one open device is the mixer's.
    for (SDL_AudioDeviceID id = 1; id <= 32; ++id)
      if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) {
        if (device_ != 0) ADD_FAILURE() << "more than one audio device is open";
        device_ = id;
      }
    SDL_ClearError();
    if (device_ == 0) ADD_FAILURE() << "no audio device is open: make the HeldMixer after the Audio";
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels))
      bytes_per_frame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    SDL_PauseAudioDevice(device_, 1);
    Mix_RegisterEffect(MIX_CHANNEL_POST, &HeldMixer::count, nullptr, this);
  }
  HeldMixer(const HeldMixer&) = delete;
  HeldMixer& operator=(const HeldMixer&) = delete;
  ~HeldMixer() { Mix_UnregisterEffect(MIX_CHANNEL_POST, &HeldMixer::count); }

  // Mixes whole buffers until at least `frames` frames have gone out, then returns with the mixer held
  // and its last buffer done. It waits for the mixer however long that takes; it never gives up.
  void mix_frames(long frames) {
    if (frames <= 0 || device_ == 0) return;
    {
      const std::lock_guard lock(lock_);
      left_ = frames;
    }
    SDL_PauseAudioDevice(device_, 0);
    {
      std::unique_lock lock(lock_);
      done_.wait(lock, [&] { return left_ <= 0; });
    }
    // The callback that held the device may still be running its post-mix steps.
    SDL_LockAudioDevice(device_);
    SDL_UnlockAudioDevice(device_);
  }

 private:
  // Runs on the mixer's thread after every buffer, inside the device's lock.
  static void SDLCALL count(int, void*, int bytes, void* self) {
    auto& held = *static_cast<HeldMixer*>(self);
    const std::lock_guard lock(held.lock_);
    if (held.left_ <= 0) return;
    held.left_ -= bytes / held.bytes_per_frame_;
    if (held.left_ > 0) return;
    SDL_PauseAudioDevice(held.device_, 1);  // the device's lock is recursive: this thread holds it
    held.done_.notify_all();
  }

  SDL_AudioDeviceID device_ = 0;
  int bytes_per_frame_ = 4;
  std::mutex lock_;
  std::condition_variable done_;
  long left_ = 0;  // frames still to mix before the mixer is held again
};

}  // namespace sky
