#pragma once
// The debug log: developer lines for the console and for the automation's `dump`.
// Every line goes to stderr (spdlog) and into a bounded buffer that `take_log_lines` drains.
// It does not show anything to the player and is not a crash reporter.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

void log_debug(std::string_view line);
void log_warning(std::string_view line);
// Lines written since the last call, oldest first (at most the last 1,000 are kept).
std::vector<std::string> take_log_lines();
// Quiets stderr output (the buffer still fills); used by tests and benchmarks.
void set_log_echo(bool echo);

}  // namespace sky
