#pragma once
// Gem pickups. `JemsScript`, on each gem: a ball ("Player_Left" or "Player_Right") entering its trigger
// collects it: a copy of the pickup burst where the ball is, the gem removed, both run counters up by one,
// the collect sound, and 50 ms of vibration while vibration is on. Anything else entering leaves it be.
// It does not look at the run flags: a gem touched after the run ended still counts.
// `jemspsdestroylifescript`, on the pickup burst (and on any short-lived effect copy): removes its object
// one second after it was created. Library: sky_gems.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

class SoundManager;

class JemsScript final : public ComponentOf<JemsScript> {
 public:
  static constexpr int k_vibrate_ms = 50;

  explicit JemsScript(GameObject* burst = nullptr) : JemsDestroyPs(burst) {}

  Ref<SoundManager> soundManager;
  Ref<GameObject> JemsDestroyPs;

  // Finds the sound object.
  void awake() override;
  void on_trigger_enter(GameObject& other) override;
};

class jemspsdestroylifescript final : public ComponentOf<jemspsdestroylifescript> {
 public:
  static constexpr double k_life_seconds = 1.0;

  void awake() override;

 private:
  Routine live();
};

}  // namespace sky
