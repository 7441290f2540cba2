#pragma once
// What both entry points (main.cpp, main_web.cpp) do before the application opens the store: the command
// line parsed (a bad flag prints the usage) and the scenario file read and checked (a bad one prints
// `line N: reason` or `cannot read FILE: reason` on stderr), so that a bad start writes nothing, not even
// the level `--level` gives.
// It does not make or run the application, and reports no exit to the page: the entry points do.
// Library: sky_app.
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/scenario.h"

namespace sky {

struct Launch {
  Options options;
  std::vector<ScenarioCommand> commands;  // the scenario's, none without `--scenario`
};

// The launch, or the status to exit with at once (0 after `--help`, 2 after a bad flag or scenario).
std::variant<Launch, ExitNow> prepare_launch(int argc, const char* const* argv);

}  // namespace sky
