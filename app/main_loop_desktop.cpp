/*
 * Runs frames back to back until one returns false, then finishes.
 */
#include "app/main_loop.h"

namespace sky {

int run_main_loop(MainLoop loop) {
  while (loop.frame()) {
  }
  return loop.finish();
}

bool loop_follows_display() {
  return false;
}

}  // namespace sky
