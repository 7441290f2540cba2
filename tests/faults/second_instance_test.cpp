// A second game started on a data folder a running game holds is refused at once, with the folder named
// on stderr and exit status 3, and writes nothing; once the first is killed, the folder is free again. A
// lock file that cannot be held keeps every game from writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/faults/killed_run.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SecondInstance, IsRefusedWhileTheFirstRunsAndLeavesItsStoreAlone) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  GameRun second;
  std::string store_before, store_after;
  // The first game is held still once it has saved its balance, so the second meets it running.
  const KilledRun first = run_and_kill(sandbox, "pref jems_value 40\ndump\nframes 100000\n", {},
                                       KillMoment{.after_lines = 1}, [&] {
                                         store_before = read_bytes(file) + read_bytes(file.string() + "-wal");
                                         second = sandbox.run_scenario("pref jems_value 5\ndump\n");
                                         store_after = read_bytes(file) + read_bytes(file.string() + "-wal");
                                       });
  ASSERT_TRUE(first.killed) << first.stderr_text;
  EXPECT_EQ(second.exit_status, 3) << second.stderr_text;
  EXPECT_NE(second.stderr_text.find("skyduo: the data folder " + sandbox.data_dir().string() + " is in use"),
            std::string::npos)
      << second.stderr_text;
  EXPECT_TRUE(second.json_lines.empty()) << "the refused game ran its scenario";
  EXPECT_EQ(store_after, store_before);

  // The OS let go of the killed game's lock: the next start plays, on the first game's balance.
  const GameRun third = sandbox.run_scenario("dump\n");
  ASSERT_EQ(third.exit_status, 0) << third.stderr_text;
  ASSERT_EQ(third.json_lines.size(), 1u);
  EXPECT_EQ(third.json_lines[0]["prefs"]["jems_value"], 40);
}

// A lock file that is a link cannot keep a second game out, so no game may write: each says so, plays
// the saved values, and leaves the store and what the link points at alone.
TEST(SecondInstance, ALockFileThatIsALinkIsRefusedAndNoGameWrites) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  ASSERT_EQ(sandbox.run_scenario("pref jems_value 40\n").exit_status, 0);
  const fs::path lock = sandbox.data_dir() / "skyduo.lock";
  fs::remove(lock);
  fs::create_symlink(sandbox.root() / "elsewhere", lock);
  const std::string store_before = read_bytes(file);

  GameRun second;
  const KilledRun first =
      run_and_kill(sandbox, "pref jems_value 41\ndump\nframes 100000\n", {}, KillMoment{.after_lines = 1},
                   [&] { second = sandbox.run_scenario("pref jems_value 5\ndump\n"); });
  ASSERT_TRUE(first.killed) << first.stderr_text;
  for (const std::string& stderr_text : {first.stderr_text, second.stderr_text})
    EXPECT_NE(stderr_text.find("skyduo: lock file " + lock.string() +
                               " cannot be used (it is a symbolic link, which the game does not follow); "
                               "playing on with the saved preferences, without saving changes"),
              std::string::npos)
        << stderr_text;
  ASSERT_EQ(second.json_lines.size(), 1u) << second.stderr_text;
  EXPECT_EQ(second.json_lines[0]["prefs"]["jems_value"], 5) << "the change plays for the run";
  EXPECT_EQ(read_bytes(file), store_before) << "neither game wrote";
  EXPECT_FALSE(fs::exists(sandbox.root() / "elsewhere"));
}

}  // namespace
}  // namespace sky::test
