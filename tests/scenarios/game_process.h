#pragma once
// Runs the real game binary the way a tester or a script does: command-line flags, a scenario file in a
// fresh data folder, and what came back (exit status, the JSON lines of `dump`/`object`, stderr).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sky::test {

struct GameRun {
  int exit_status = -1;
  std::vector<nlohmann::json> json_lines;  // every stdout line that is a JSON object, in order
  std::string stdout_text;
  std::string stderr_text;
};

// A scratch folder removed when the fixture goes away; `data_dir()` is the store's folder inside it.
class GameSandbox {
 public:
  GameSandbox();
  ~GameSandbox();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() const { return root_ / "data"; }

  // Writes `scenario` to a file and runs the game headless with it, the data folder and `extra` flags.
  GameRun run_scenario(const std::string& scenario, const std::vector<std::string>& extra = {}) const;
  // Runs the game with exactly these arguments.
  GameRun run(const std::vector<std::string>& args) const;
  // The same scenario in a window on the offscreen video driver (no X server), for rendered checks.
  GameRun run_rendered(const std::string& scenario, const std::vector<std::string>& extra = {}) const;
  // The scenario with these flags first and the environment as it stands (a window when not headless).
  GameRun run_scenario_with(const std::vector<std::string>& flags, const std::string& scenario,
                            const std::vector<std::string>& extra) const;

 private:
  std::filesystem::path root_;
};

}  // namespace sky::test
