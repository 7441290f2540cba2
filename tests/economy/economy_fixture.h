#pragma once
// A fresh world with an in-memory preference store and a small helper set for the economy suites:
// frames of 1/60 s, objects by name, the balance history a count-down leaves behind, and the next start
// of a game whose store is what this one left at a chosen moment (as a kill would leave it).
// No sound service: the shops' sound calls reach a silent sound manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "engine/world.h"
#include "game/process_state/process_state.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/gem_count_up.h"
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

  // The balance a new game shows on a copy of the store as it is now, once its UI root has started; the
  // running game goes on untouched.
  int balance_at_next_start() {
    MemoryPrefStore left = prefs;
    World next(Services{.prefs = &left});
    next.create({.name = "UI"}).add<AddCollectedCoins>();
    next.frame(1.0 / 60.0);
    EXPECT_EQ(left.get_int(k_jems_owed, 0), 0) << "settled at the start";
    return left.get_int(k_jems_value, 0);
  }
  // The balance with what is still owed to it (negative owed: still to be taken off it).
  int balance_and_owed() { return pref(k_jems_value) + pref(k_jems_owed); }

  MemoryPrefStore prefs;
  World world;
};

}  // namespace sky::test
