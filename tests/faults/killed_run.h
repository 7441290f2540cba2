#pragma once
// Runs the real game headless with a scenario and ends it with SIGKILL part way, the way a phone's
// system or a pulled battery ends an app: no exit path runs. The kill is timed by the game's own output,
// after a chosen number of stdout lines (none: timed from the start) and a further pause, so a seed picks
// the moment again. The game can also be held still at that moment (SIGSTOP) while the caller acts, so
// what it does then cannot race the game.
// It only reads the game's stdout; the store left behind is for the caller to inspect.
// The game is held to at most two pages of output past the line that times the kill, however busy the
// machine: a scenario with more than that after its latest chosen line is always killed before its end.
// Limits: one run at a time per sandbox (the scenario and stderr files are fixed names in its folder).
#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace sky::test {

struct KillMoment {
  int after_lines = 1;  // the signal once this many stdout lines have arrived...
  int pause_us = 0;     // ...and this many microseconds later
  int signal = SIGKILL;
};

struct KilledRun {
  bool killed = false;  // the signal ended the game; false when it exited (by itself, or on a handled signal)
  int exit_status = -1;
  std::vector<nlohmann::json> json_lines;  // the complete JSON lines it wrote before it died
  std::string stderr_text;
};

// Starts the game on `sandbox`'s data folder with `scenario` and `extra` flags and kills it at `moment`;
// `while_stopped`, when given, runs at that moment with the game stopped, before the signal.
KilledRun run_and_kill(const GameSandbox& sandbox, const std::string& scenario,
                       const std::vector<std::string>& extra, KillMoment moment,
                       const std::function<void()>& while_stopped = {});

}  // namespace sky::test
