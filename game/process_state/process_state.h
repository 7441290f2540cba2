#pragma once
// One call that puts every process-wide value of the game back to its state at process start: the run's
// state (state/run_state.h), in one assignment, and the `instance` of each persistent single instance.
// Tests call it to stand for a fresh process; the game itself never does.
// A class that adds a single instance adds its `instance` to `reset_process_state()` here.
// Library: sky_process_state.
namespace sky {

void reset_process_state();

}  // namespace sky
