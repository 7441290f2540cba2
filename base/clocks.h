#pragma once
// The system's clocks in seconds, for the figures `--stats` prints: the monotonic wall clock, the
// process's CPU time over all its threads, the boot-time clock /proc's start times count on.
// It does not pace frames or keep game time (the world does).
#include <time.h>

namespace sky {

// The clock's reading in seconds; 0 when the system cannot read it.
double clock_seconds(clockid_t clock);

}  // namespace sky
