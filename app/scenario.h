#pragma once
// Scenario files: one command a line, `#` starts a comment (outside a quoted name). Parsing checks every
// line before anything runs, so a bad line stops the run with `line N: reason` and nothing half done.
// It does not run anything: `ScenarioRunner` does.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sky {

namespace scenario {
struct Wait {
  double seconds;
};
struct Frames {
  int count;
};
struct Press {
  std::string operation;
};
struct Key {
  std::string key;
  bool down;
};  // key: A, D, Left or Right
struct TouchDown {
  int id;
  float x, y;
};
struct TouchMove {
  int id;
  float x, y;
};
struct TouchUp {
  int id;
};
struct JoystickAttach {
  std::string name;
};
struct JoystickHat {
  std::string direction;
};  // left, right or centered
struct JoystickButton {
  int number;
  bool down;
};
struct Pref {
  std::string key;
  int value;
};
struct Network {
  std::string state;
};  // offline, lan or carrier
struct Ads {
  std::string mode;
};  // fill, nofill or auto
struct AdFinish {};
struct AdClose {};
struct BotSteer {
  bool on;
};
struct Dump {};
struct Object {
  std::string name;
};
struct Screenshot {
  std::string file;
};
struct StatsRestart {};
}  // namespace scenario

using ScenarioAction =
    std::variant<scenario::Wait, scenario::Frames, scenario::Press, scenario::Key, scenario::TouchDown,
                 scenario::TouchMove, scenario::TouchUp, scenario::JoystickAttach, scenario::JoystickHat,
                 scenario::JoystickButton, scenario::Pref, scenario::Network, scenario::Ads,
                 scenario::AdFinish, scenario::AdClose, scenario::BotSteer, scenario::Dump, scenario::Object,
                 scenario::Screenshot, scenario::StatsRestart>;

struct ScenarioCommand {
  int line;
  ScenarioAction action;
};

struct ScenarioParse {
  std::vector<ScenarioCommand> commands;
  std::string error;  // "line N: reason"; empty when every line parsed
};

inline constexpr size_t k_max_scenario_bytes = 1 << 20;

ScenarioParse parse_scenario(std::string_view text);
// Reads and parses a scenario file: a regular file of at most 1 MiB. One that cannot be read gives the
// error "cannot read FILE: reason" and no commands.
ScenarioParse load_scenario_file(const std::filesystem::path& path);

}  // namespace sky
