#pragma once
// A fresh world per test with the real engine and doubles only for what lies outside: an in-memory
// preference store, a device whose vibrator only counts, and (for the sound suite) the real mixer on
// SDL's dummy driver. Process-wide state is reset before and after each test, as a fresh process.
#include <gtest/gtest.h>

#include <vector>

#include "engine/world.h"
#include "game/process_state/process_state.h"
#include "platform/device/device.h"
#include "platform/prefs/memory_pref_store.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {

class GameUiTest : public ::testing::Test {
 protected:
  GameUiTest() { reset_process_state(); }
  ~GameUiTest() override { reset_process_state(); }

  // Frames of 1/16 s: exact in binary, so timings land on a frame, and under the engine's frame cap.
  static constexpr double k_dt = 0.0625;
  void frames(int count) {
    for (int i = 0; i < count; ++i) world.frame(k_dt);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds / k_dt + 0.5)); }
  int pref(std::string_view key) { return prefs.get_int(key, 0); }

  CountingVibrator vibrator;
  MemoryPrefStore prefs;
  Device device{DeviceDesc{.seed = 7, .vibrator = &vibrator}};
  World world{Services{.prefs = &prefs, .device = &device}};
};

}  // namespace sky::test
