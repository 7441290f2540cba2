// Saving never stops silently, through the real binary. On a real small disk (a tmpfs, which needs root to
// mount; skipped with the reason where it cannot be): a nearly full disk takes every write and the value
// at exit; a full disk at the start plays the saved gems, the notice tells the player, and freeing space
// lets the run's progress catch up; a read-only mount plays the saved values. And a store another program
// holds under an exclusive lock at the start opens once it is let go, without the run's defaults
// replacing the player's values.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <string>

#include "tests/faults/killed_run.h"
#include "tests/prefs/small_disk.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* k_booted = "wait 4.5\n";
constexpr const char* k_notice = "object SavingNoticeToast\n";

// A game held still after the first line of its output must not have reached what follows this: more
// than the two pages of output the kill helper lets it run ahead.
std::string output_ahead() {
  std::string dumps;
  for (int i = 0; i < 16; ++i) dumps += "dump\n";
  return dumps;
}

class SmallDiskGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.unavailable().empty()) GTEST_SKIP() << disk_.unavailable();
  }

  GameSandbox sandbox_;
  SmallDisk disk_{sandbox_.data_dir(), 512};
};

TEST_F(SmallDiskGame, ANearlyFullDiskSavesEveryWriteAndTheValueAtExit) {
  ASSERT_EQ(sandbox_.run_scenario("pref jems_value 0\n").exit_status, 0);
  disk_.leave_free(300 * 1024);
  std::string writes;
  for (int write = 1; write <= 400; ++write) writes += "pref jems_value " + std::to_string(write) + "\n";

  const GameRun run = sandbox_.run_scenario(std::string(k_booted) + writes + k_notice);
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_FALSE(run.json_lines[0]["activeInHierarchy"].get<bool>()) << "saving never stopped";
  EXPECT_EQ(run.stderr_text.find("preference"), std::string::npos) << run.stderr_text;

  const GameRun next = sandbox_.run_scenario("dump\n");
  ASSERT_EQ(next.json_lines.size(), 1u) << next.stderr_text;
  EXPECT_EQ(next.json_lines[0]["prefs"]["jems_value"], 400);
}

TEST_F(SmallDiskGame, AFullDiskAtTheStartPlaysTheSavedGemsAndCatchesUpOnceSpaceIsFreed) {
  ASSERT_EQ(sandbox_.run_scenario("pref jems_value 300\n").exit_status, 0);
  disk_.leave_free(0);

  // Held still once the notice is read, while space is freed; then the game wins 20 gems and plays on
  // past its next try at opening the store.
  const KilledRun run = run_and_kill(sandbox_,
                                     std::string(k_booted) + k_notice + output_ahead() +
                                         "pref jems_value 320\nframes 70\n" + k_notice + "dump\n",
                                     {}, {.after_lines = 1, .signal = SIGCONT}, [&] { disk_.free_up(); });
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 19u) << run.stderr_text;
  EXPECT_TRUE(run.json_lines[0]["activeInHierarchy"].get<bool>()) << "the player is told";
  EXPECT_EQ(run.json_lines[1]["prefs"]["jems_value"], 300) << "the saved gems play";
  EXPECT_FALSE(run.json_lines[17]["activeInHierarchy"].get<bool>()) << "saving is back";
  EXPECT_EQ(run.json_lines[18]["prefs"]["jems_value"], 320);
  EXPECT_NE(run.stderr_text.find("cannot be used"), std::string::npos) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("opened; saving again"), std::string::npos) << run.stderr_text;

  const GameRun next = sandbox_.run_scenario("dump\n");
  ASSERT_EQ(next.json_lines.size(), 1u) << next.stderr_text;
  EXPECT_EQ(next.json_lines[0]["prefs"]["jems_value"], 320);
}

TEST_F(SmallDiskGame, AReadOnlyMountPlaysTheSavedValuesAndTellsThePlayer) {
  ASSERT_EQ(sandbox_.run_scenario("pref jems_value 300\npref last_played_level 9\n").exit_status, 0);
  ASSERT_TRUE(disk_.make_read_only());

  const GameRun run = sandbox_.run_scenario(std::string(k_booted) + k_notice + "dump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 2u) << run.stderr_text;
  EXPECT_TRUE(run.json_lines[0]["activeInHierarchy"].get<bool>());
  EXPECT_EQ(run.json_lines[1]["prefs"]["jems_value"], 300);
  EXPECT_EQ(run.json_lines[1]["prefs"]["last_played_level"], 9);
  EXPECT_NE(run.stderr_text.find("Read-only file system; playing on with the saved preferences"),
            std::string::npos)
      << run.stderr_text;
}

TEST(LockedStore, OpensOnceLetGoAndNeverWritesTheRunsDefaultsOverTheSavedValues) {
  GameSandbox sandbox;
  ASSERT_EQ(sandbox.run_scenario("pref jems_value 300\npref last_played_level 9\n").exit_status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((sandbox.data_dir() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);

  const KilledRun run = run_and_kill(
      sandbox, std::string(k_booted) + k_notice + output_ahead() + "pref game_sound 1\nframes 70\ndump\n", {},
      {.after_lines = 1, .signal = SIGCONT}, [&] { sqlite3_close(other); });
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 18u) << run.stderr_text;
  EXPECT_TRUE(run.json_lines[0]["activeInHierarchy"].get<bool>()) << "the player is told";
  EXPECT_EQ(run.json_lines[1]["prefs"]["last_played_level"], 1) << "nothing could be read: defaults play";
  EXPECT_EQ(run.json_lines[17]["prefs"]["jems_value"], 300);
  EXPECT_EQ(run.json_lines[17]["prefs"]["last_played_level"], 9);

  const GameRun next = sandbox.run_scenario("dump\n");
  ASSERT_EQ(next.json_lines.size(), 1u) << next.stderr_text;
  EXPECT_EQ(next.json_lines[0]["prefs"]["jems_value"], 300);
  EXPECT_EQ(next.json_lines[0]["prefs"]["last_played_level"], 9);
  EXPECT_EQ(next.json_lines[0]["prefs"]["game_sound"], 1) << "what the run set and the store lacked is kept";
}

}  // namespace
}  // namespace sky::test
