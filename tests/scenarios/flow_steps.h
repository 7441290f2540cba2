#pragma once
// What the end-to-end flows share: the flags of a deterministic run, the steps that get a fresh process
// past its loading screen, and readers for the lines `dump` and `object` print.
// It runs nothing itself (GameSandbox does) and knows no operation names beyond the boot steps.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace sky::testing {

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

}  // namespace sky::testing
