/*
 * Reads a system clock as fractional seconds, giving 0.0 on failure.
 */
#include "base/clocks.h"

namespace sky {

double clock_seconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0.0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace sky
