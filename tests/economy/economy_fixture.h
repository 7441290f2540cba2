#pragma once
// A fresh world with an in-memory preference store and a small helper set for the economy suites:
// frames of 1/60 s, objects by name, and the balance history a count-down leaves behind.
// No sound service: the shops' sound calls reach a silent sound manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "engine/world.h"
#include "game/process_state/process_state.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/memory_pref_store.h"

namespace sky::test {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : world(Services{.prefs = &prefs}) {
    set_log_echo(false);
    reset_process_state();
  }
  ~EconomyTest() override { reset_process_state(); }

  GameObject& object(std::string name, bool active = true, GameObject* parent = nullptr) {
    return world.create({.name = std::move(name), .active = active, .parent = parent});
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  int pref(std::string_view key) { return prefs.get_int(key, 0); }
  void set(std::string_view key, int value) { prefs.set_int(key, value); }
  // Runs frames until `done` holds or `limit` frames have run; the balance after every frame.
  template <class Done>
  std::vector<int> balances_until(Done done, int limit = 2000) {
    std::vector<int> seen;
    for (int i = 0; i < limit && !done(); ++i) {
      frames(1);
      seen.push_back(pref(k_jems_value));
    }
    return seen;
  }

  MemoryPrefStore prefs;
  World world;
};

}  // namespace sky::test
