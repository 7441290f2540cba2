/*
 * Runs the game binary as a child process and gathers what it leaves behind. Scenario text goes
 * into a numbered file in a temporary folder, the paths become arguments, and the binary is
 * spawned, waited for and its output read back from files in that folder. The data folder stays
 * between calls, so a second run on one sandbox starts from what the first one stored.
 */
#include "tests/scenarios/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace sky::test {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

GameSandbox::GameSandbox() {
  // mkdtemp writes the final name over the six X characters, so it needs this writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "skyduo-game-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
}

GameSandbox::~GameSandbox() {
  // With an error_code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

GameRun GameSandbox::run_scenario(const std::string& scenario, const std::vector<std::string>& extra) const {
  return run_scenario_with({"--headless"}, scenario, extra);
}

GameRun GameSandbox::run_rendered(const std::string& scenario, const std::vector<std::string>& extra) const {
  // The child sees these because run() hands it this process's environ.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  GameRun result = run_scenario_with({}, scenario, extra);
  unsetenv("SDL_VIDEODRIVER");
  return result;
}

GameRun GameSandbox::run_scenario_with(const std::vector<std::string>& flags, const std::string& scenario,
                                       const std::vector<std::string>& extra) const {
  static int counter = 0;
  const auto file = root_ / ("scenario-" + std::to_string(++counter) + ".txt");
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the game starts.
  std::ofstream(file) << scenario;
  std::vector<std::string> args = flags;
  for (const std::string& arg :
       {std::string("--data-dir"), data_dir().string(), std::string("--scenario"), file.string()})
    args.push_back(arg);
  args.insert(args.end(), extra.begin(), extra.end());
  return run(args);
}

GameRun GameSandbox::run(const std::vector<std::string>& args) const {
  const auto out_path = root_ / "stdout.txt";
  const auto err_path = root_ / "stderr.txt";
  std::vector<std::string> argv_text = {SKYDUO_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, which must not change until the spawn; the list must end
  // in a null.
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // With files instead of pipes, the child can't block on a full pipe while waitpid waits.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  GameRun result;
  pid_t pid = 0;
  // If the spawn fails, exit_status keeps its initial -1.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);

  result.stdout_text = read_all(out_path);
  result.stderr_text = read_all(err_path);
  std::istringstream lines(result.stdout_text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with('{')) result.json_lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return result;
}

}  // namespace sky::test
