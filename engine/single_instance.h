#pragma once
// The persistent single-instance rule: the first component of a kind to wake keeps itself in the
// class-wide `instance` and survives scene loads; every later copy removes its own object. `instance` is
// never cleared, so the boot scene's fresh copies remove themselves when it is loaded again.
#include "engine/world.h"

namespace sky {

// Call from `awake`. Returns false when this copy removed itself and must do nothing more.
template <class T>
bool claim_single_instance(T& self, Ref<T>& instance) {
  if (instance) {
    self.world().destroy(self.game_object());
    return false;
  }
  instance = Ref<T>(&self);
  self.world().dont_destroy_on_load(self.game_object());
  return true;
}

}  // namespace sky
