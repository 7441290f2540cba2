#pragma once
// The game's command line, the stable part of the automation contract. A bad flag prints the usage and
// the caller exits 2; `--help` prints it and exits 0.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace sky {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> data_dir;
  std::optional<uint64_t> seed;
  std::optional<double> fixed_dt;
  std::optional<std::string> network;  // offline | lan | carrier
  // fill | nofill | auto. Unset: fill in a window, nofill headless, where no one would close an ad.
  std::optional<std::string> ads;
  std::optional<int> level;
  std::optional<std::filesystem::path> scenario;
  bool bot = false;
  std::optional<int> bot_levels;  // with --bot: stop after this many levels
  int window_width = 540;
  int window_height = 960;
  bool demo = false;
  bool stats = false;
  bool uncapped = false;  // a window draws as fast as it can: no vsync, no pacing
  bool verbose = false;   // debug lines on the terminal too, not only warnings
};

struct ExitNow {
  int status;
};

// Parses argv; on --help or a bad flag prints what it must and returns the exit status instead. With
// --verbose it turns the log's debug lines on for the terminal then and there.
std::variant<Options, ExitNow> parse_command_line(int argc, const char* const* argv);

}  // namespace sky
