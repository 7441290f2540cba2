#include "tests/faults/killed_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace sky::test {
namespace {

constexpr int k_page = 4096;

}  // namespace

KilledRun run_and_kill(const GameSandbox& sandbox, const std::string& scenario,
                       const std::vector<std::string>& extra, KillMoment moment,
                       const std::function<void()>& while_stopped) {
  const auto scenario_file = sandbox.root() / "killed-scenario.txt";
  const auto err_path = sandbox.root() / "killed-stderr.txt";
  std::ofstream(scenario_file) << scenario;

  std::vector<std::string> argv_text = {SKYDUO_BINARY, "--headless",
                                        "--data-dir",  sandbox.data_dir().string(),
                                        "--scenario",  scenario_file.string()};
  argv_text.insert(argv_text.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  KilledRun result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  // The pipe holds one page and the reader takes at most a page at a time, so however the two processes
  // are scheduled the game is never more than two pages (a few dumps) past the line that times the kill:
  // a reader left behind by a busy machine cannot let the game run on to the end of its scenario.
  if (fcntl(out[0], F_SETPIPE_SZ, k_page) < 0) {
    result.stderr_text = std::string("cannot shrink the game's stdout pipe: ") + std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (!spawned) {
    close(out[0]);
    return result;
  }

  // Lines are counted as they arrive, not parsed, so the reader keeps up with a game that writes a
  // line every frame and the kill lands close to the chosen line.
  std::string text;
  int lines = 0;
  bool sent = false;
  const auto signal_when_due = [&] {
    if (sent || lines < moment.after_lines) return;
    if (moment.pause_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(moment.pause_us));
    if (while_stopped && kill(pid, SIGSTOP) == 0) {
      // Stopped only once the kernel says so; until then the game could still be running.
      int status = 0;
      while (waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
      }
      if (WIFSTOPPED(status)) while_stopped();
    }
    sent = kill(pid, moment.signal) == 0;
  };
  signal_when_due();
  char buffer[k_page];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (ssize_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
    text.append(buffer, static_cast<size_t>(got));
    signal_when_due();
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == moment.signal;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  // A line cut off by the kill has no newline and is left out.
  const size_t complete = text.rfind('\n');
  std::istringstream stream(complete == std::string::npos ? std::string() : text.substr(0, complete + 1));
  for (std::string line; std::getline(stream, line);)
    if (line.starts_with('{')) result.json_lines.push_back(nlohmann::json::parse(line, nullptr, false));
  std::ifstream err(err_path);
  std::stringstream err_text;
  err_text << err.rdbuf();
  result.stderr_text = err_text.str();
  return result;
}

}  // namespace sky::test
