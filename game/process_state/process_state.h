#pragma once
// One call that puts every process-wide value of the game back to its state at process start: the run
// flags, the run counters and the `instance` of each persistent single instance. Tests call it to stand
// for a fresh process; the game itself never does.
// Each class that owns class-wide fields adds them to `reset_process_state()` here.
// Library: sky_process_state.
namespace sky {

void reset_process_state();

}  // namespace sky
