/*
 * On waking, writes a chosen level to the saved setting that `PlayerFollower` reads as the current
 * level.
 */
#include "game/runner/testing_level_setter.h"

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {

void TestingLevelSetter::awake() {
  if (isDirect)
    DirectFuntion();
  else
    InDirectFunction();
}

void TestingLevelSetter::DirectFuntion() {
  PrefStore* prefs = world().services().prefs;
  // Anything stored but 0 blocks the write, so a later change to `last_level` has no effect here.
  if (!prefs || prefs->get_int(k_is_first, 0) != 0) return;
  prefs->set_int(k_last_played_level, last_level);
  prefs->set_int(k_is_first, 1);
}

void TestingLevelSetter::InDirectFunction() {
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_last_played_level, last_level);
}

}  // namespace sky
