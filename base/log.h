#pragma once
// The debug log: developer lines for the terminal, the log file and the automation's `dump`.
// Every line goes into a bounded buffer that `take_log_lines` drains (what `dump` reads) and, once
// `log_to_file` has opened one, into the log file. The terminal (stderr) shows warnings only, so that a
// player's terminal stays quiet, unless the run is verbose: `set_log_verbose`, or the environment variable
// SKYDUO_VERBOSE set to anything but "" or "0".
// It does not show anything to the player and is not a crash reporter; the file is not synced.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

void log_debug(std::string_view line);
void log_warning(std::string_view line);
// Lines written since the last call, oldest first (at most the last 1,000 are kept).
std::vector<std::string> take_log_lines();
// Quiets stderr output (the buffer and the file still fill); used by tests and benchmarks.
void set_log_echo(bool echo);
// Debug lines reach stderr too, not only warnings.
void set_log_verbose(bool verbose);
// Appends every later line, with its date, time and level, to the file at `path`, created when missing;
// a file that earlier runs grew past 1 MiB is first renamed `<path>.1`, replacing the one there. A link,
// FIFO, device or folder in its place is left alone: false, with the reason in `error`. The file takes at
// most 4 MiB a run; a last line says when the rest of the run is not kept.
bool log_to_file(const std::filesystem::path& path, std::string& error);

}  // namespace sky
