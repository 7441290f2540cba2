/*
 * Turns argv into an `Options`, or into an `ExitNow` carrying the status to leave with. CLI11
 * fills the fields while it parses and runs the checks attached to them; an empty folder name and
 * a malformed window size are looked for afterwards, inside the same try block, so that they end
 * in the same handler as CLI11's own errors. The folder, the scenario and the window pass through
 * local strings first and reach `Options` only when given.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>

#include "base/log.h"

namespace sky {
namespace {

const char* const k_summary =
    "Sky Duo: steer two balls along a track in the sky.\n"
    "Keys: A/D steer the left ball, Left/Right the right ball; drag a finger (the mouse) on either half.";

// "WxH" with both sides between 64 and 8192 pixels.
bool parse_window_size(const std::string& text, int& width, int& height) {
  // `stoi` stops at the first character it cannot use and says how many it read, so comparing that
  // count with the length of the side refuses trailing text. In "540px960" the 'x' is at 4 but
  // only 3 characters are read; in "540x960x" the second side has 4 characters and again only 3
  // are read. The outputs may be written even when the result is false.
  size_t used = 0;
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    // `stoi` throws both for a side without digits, as in "x960", and for a number too large for
    // an int.
    return false;
  }
  return width >= 64 && width <= 8192 && height >= 64 && height <= 8192;
}

// CLI11's range check lets NaN through: every comparison with it is false.
const CLI::Validator k_finite(
    [](std::string& text) -> std::string {
      // An empty string tells CLI11 that the value passed; any other string is the error it
      // reports.
      double value = 0.0;
      if (CLI::detail::lexical_cast(text, value) && std::isfinite(value)) return {};
      return "expected a finite number, got '" + text + "'";
    },
    "FINITE");

// CLI11 reads 2^64 and above as the largest seed, and "-1" as 2^64 - 1.
const CLI::Validator k_seed(
    [](std::string& text) -> std::string {
      uint64_t value = 0;
      const char* end = text.data() + text.size();
      // For an unsigned type `from_chars` takes no sign, so "-1" fails here, and 2^64 comes back
      // as out of range in `ec`. Comparing `stop` with `end` refuses "12abc", where reading stops
      // after two digits.
      const auto [stop, ec] = std::from_chars(text.data(), end, value);
      if (!text.empty() && ec == std::errc() && stop == end) return {};
      return "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
    },
    "0..2^64-1");

}  // namespace

std::variant<Options, ExitNow> parse_command_line(int argc, const char* const* argv) {
  // CLI11 keeps references to `options` and to the strings below and writes through them during
  // `parse`, so they have to outlive that call.
  Options options;
  CLI::App app{k_summary, "skyduo"};
  std::string window;
  std::string data_dir;
  std::string scenario;

  app.add_flag("--headless", options.headless, "no window, no GL, no audio device; everything else runs");
  app.add_option("--data-dir", data_dir,
                 "where the preference store lives (default: the per-user data folder)");
  app.add_option("--seed", options.seed, "seed of the game's random numbers")->check(k_seed);
  app.add_option("--fixed-dt", options.fixed_dt,
                 "every frame advances exactly S seconds (headless default 1/60)")
      ->check(k_finite)
      ->check(CLI::Range(0.0001, 0.1));
  app.add_option("--network", options.network, "what network reachability reports")
      ->check(CLI::IsMember({"offline", "lan", "carrier"}));
  app.add_option("--ads", options.ads,
                 "how ad loads and shows behave (default: fill, or nofill headless or with --bot)")
      ->check(CLI::IsMember({"fill", "nofill", "auto"}));
  app.add_option("--level", options.level, "stores N as the level to play before the game starts")
      ->check(CLI::Range(1, 61));
  CLI::Option* scenario_file =
      app.add_option("--scenario", scenario, "run the commands of FILE, then exit 0 (a bad line exits 2)")
          ->check(CLI::ExistingFile);
  CLI::Option* bot = app.add_flag(
      "--bot", options.bot,
      "an autopilot plays from the stored level on, one JSON line a level; exit 0 when all were won");
  app.add_option("--bot-levels", options.bot_levels, "with --bot: stop after N levels")
      ->check(CLI::Range(1, 60))
      ->needs(bot);
  // A scenario's `bot steer` lends the steering; the whole autopilot plays only on its own.
  bot->excludes(scenario_file);
  app.add_option("--window", window, "window size in pixels, WxH (default 540x960)");
  app.add_flag("--demo", options.demo, "the renderer's showcase scene");
  app.add_flag("--stats", options.stats, "print frame-time figures at exit");
  app.add_flag("--uncapped", options.uncapped,
               "a window draws frames as fast as it can (no vsync, no pacing)");
  app.add_flag("--verbose", options.verbose,
               "debug lines on the terminal too (also SKYDUO_VERBOSE=1); the log file keeps them anyway");

  try {
    app.parse(argc, argv);
    // An empty folder name would quietly mean the per-user store, the one a test run must never touch.
    if (app.count("--data-dir") && data_dir.empty())
      throw CLI::ValidationError("--data-dir", "expected a folder, got an empty name");
    // Without the flag the string is not parsed and the default 540x960 stands.
    if (app.count("--window") && !parse_window_size(window, options.window_width, options.window_height))
      throw CLI::ValidationError("--window", "expected WxH, for example 540x960, got '" + window + "'");
  } catch (const CLI::CallForHelp&) {
    // `CallForHelp` derives from `CLI::Error`, so it has to be caught first; the other way round
    // `--help` would exit 2.
    std::cout << app.help();
    return ExitNow{0};
  } catch (const CLI::Error& error) {
    std::cerr << "skyduo: " << error.what() << "\n\n" << app.help();
    return ExitNow{2};
  }
  // An empty string here means the flag was not given, since an explicit empty name was refused
  // above, so the optional stays unset.
  if (!data_dir.empty()) options.data_dir = data_dir;
  if (!scenario.empty()) options.scenario = scenario;
  // At once, so that every line after the flags follows it.
  if (options.verbose) set_log_verbose(true);
  return options;
}

}  // namespace sky
