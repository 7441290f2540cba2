/*
 * Selects deferred launch: work never asked for never runs.
 */
#include "base/background_work.h"

namespace sky {

std::launch background_launch() {
  return std::launch::deferred;
}

}  // namespace sky
