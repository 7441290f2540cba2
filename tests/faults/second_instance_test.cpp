// A second game started on a data folder a running game holds is refused at once, with the folder named
// on stderr and exit status 3, and writes nothing; once the first is killed, the folder is free again.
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

}  // namespace
}  // namespace sky::test
