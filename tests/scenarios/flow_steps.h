#pragma once
// What the end-to-end flows share: the flags of a deterministic run, the steps a player takes again and
// again (past the loading screen, into a level, the autopilot, the shop, the settings, the reset), the
// check that a run ended cleanly, and readers for the lines `dump` and `object` print.
// It runs nothing itself (GameSandbox does); a step takes the frames its screen needs and no more.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace sky::test {

// Every frame the same length, the network as given, ads as given (headless runs fill none by default).
inline std::vector<std::string> fixed_run(const std::string& network, const std::string& ads = "nofill",
                                          std::vector<std::string> more = {}) {
  std::vector<std::string> flags = {"--fixed-dt", "0.0166667", "--network", network, "--ads", ads};
  flags.insert(flags.end(), more.begin(), more.end());
  return flags;
}

// Past the 4-second loading screen when no ad fills.
inline constexpr const char* k_boot = "wait 4.5\n";
// With ads that fill, an interstitial covers the loading screen 2 s after start and game time stands
// still until it closes.
inline constexpr const char* k_boot_past_interstitial = "wait 2.5\nad close\nwait 2.5\n";

// The start button, then the fade into the level.
inline constexpr const char* k_start_level = "press Start_Button\nwait 1.2\n";

// The autopilot steers for `seconds` of game time, then lets go.
inline std::string autopilot(double seconds) {
  std::ostringstream steps;
  steps << "bot steer on\nwait " << seconds << "\nbot steer off\n";
  return steps.str();
}

// The shop and the settings panel, opened and closed by their buttons. The shop fades in for a fifth of
// a second, and its buttons take taps once they can be read.
inline constexpr const char* k_open_shop = "press ShopButton\nwait 0.2\n";
inline constexpr const char* k_close_shop = "press ShopButtonScript.CloseButton\nframes 2\n";
inline constexpr const char* k_open_settings = "press SettinButton\nframes 2\n";
inline constexpr const char* k_close_settings = "press SoundUIManager.CloseButton\nframes 2\n";

// The reset button on the all-levels-complete panel, and yes to its question.
inline constexpr const char* k_reset_game = "press ResetButton\nframes 2\npress RightButton\nframes 2\n";

// A stored gem balance, set before anything runs.
inline std::string with_jems(int jems) {
  return "pref jems_value " + std::to_string(jems) + "\n";
}

// The game exited with status 0 and printed exactly `lines` JSON lines.
inline ::testing::AssertionResult ran_cleanly(const GameRun& run, size_t lines) {
  if (run.exit_status != 0)
    return ::testing::AssertionFailure() << "exit status " << run.exit_status << "\n" << run.stderr_text;
  if (run.json_lines.size() != lines)
    return ::testing::AssertionFailure() << run.json_lines.size() << " JSON lines, expected " << lines;
  return ::testing::AssertionSuccess();
}

inline bool shown(const nlohmann::json& dump, const char* panel) {
  return dump["panels"][panel].get<bool>();
}

inline double rig_z(const nlohmann::json& dump) {
  return dump["player"]["rig"][2].get<double>();
}

inline int jems(const nlohmann::json& dump) {
  const auto& value = dump["prefs"]["jems_value"];
  return value.is_null() ? 0 : value.get<int>();
}

// The gems the level-complete count-up pays.
inline int coins(const nlohmann::json& dump) {
  return dump["counters"]["collected_coins"].get<int>();
}

inline bool log_has(const nlohmann::json& dump, const std::string& line) {
  const auto& log = dump["log"];
  return std::find(log.begin(), log.end(), line) != log.end();
}

inline int log_count_containing(const nlohmann::json& dump, const std::string& part) {
  const auto& log = dump["log"];
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const nlohmann::json& line) {
    return line.get<std::string>().find(part) != std::string::npos;
  }));
}

}  // namespace sky::test
