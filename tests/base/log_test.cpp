// The log's file: every line with its level beside what `dump` reads, nothing written through a link or
// into a folder, a file that earlier runs grew moved aside, and a run that logs without end held to its
// share of the disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LogFile : public testing::Test {
 protected:
  void SetUp() override {
    set_log_echo(false);
    std::string pattern = (fs::temp_directory_path() / "log-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    file_ = root_ / "skyduo.log";
  }
  void TearDown() override {
    fs::remove_all(root_);
    set_log_echo(true);
  }

  fs::path root_;
  fs::path file_;
  std::string error_;
};

TEST_F(LogFile, KeepsEveryLineWithItsLevelAndDumpStillReadsThem) {
  ASSERT_TRUE(log_to_file(file_, error_)) << error_;
  // Empties the lines kept so far, so the comparison below sees the two new ones and nothing else.
  take_log_lines();
  log_debug("a debug line");
  log_warning("a warning");
  EXPECT_EQ(take_log_lines(), (std::vector<std::string>{"a debug line", "a warning"}));
  const std::string text = read_all(file_);
  EXPECT_NE(text.find("] debug a debug line\n"), std::string::npos) << text;
  EXPECT_NE(text.find("] warning a warning\n"), std::string::npos) << text;

  // A later run adds to what the earlier one left.
  ASSERT_TRUE(log_to_file(file_, error_)) << error_;
  log_debug("the next run");
  // Found at 0, the earlier text is still the start of the file: opening it again appends and does
  // not truncate.
  EXPECT_EQ(read_all(file_).find(text), 0u);
  EXPECT_NE(read_all(file_).find("] debug the next run\n"), std::string::npos);
}

TEST_F(LogFile, ALinkOrAFolderInItsPlaceIsLeftAlone) {
  const fs::path elsewhere = root_ / "elsewhere.txt";
  std::ofstream(elsewhere) << "untouched";
  const fs::path link = root_ / "linked.log";
  fs::create_symlink(elsewhere, link);
  EXPECT_FALSE(log_to_file(link, error_));
  EXPECT_NE(error_.find("a symbolic link"), std::string::npos) << error_;

  const fs::path folder = root_ / "folder.log";
  fs::create_directory(folder);
  EXPECT_FALSE(log_to_file(folder, error_));
  EXPECT_NE(error_.find("a folder"), std::string::npos) << error_;

  // Logged after both refusals: had a refused path been taken up all the same, this line would
  // show in one of the checks below.
  log_warning("goes to no file of these");
  EXPECT_EQ(read_all(elsewhere), "untouched");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LogFile, AFileEarlierRunsGrewMovesAsideAndARunStopsAtItsShare) {
  // 1 MiB, enough for the next open to move the file to the `.1` name, over what already lies
  // there.
  const std::string earlier(1 << 20, 'e');
  std::ofstream(file_, std::ios::binary) << earlier;
  fs::path older = file_;
  older += ".1";
  std::ofstream(older) << "the run before";
  ASSERT_TRUE(log_to_file(file_, error_)) << error_;
  EXPECT_EQ(read_all(older), earlier) << "the grown file replaces the older one";
  log_debug("a fresh start");
  const std::string fresh = read_all(file_);
  // A single newline, at the very end, means the new file holds this one line and nothing carried
  // over.
  EXPECT_TRUE(fresh.ends_with("] debug a fresh start\n") && fresh.find('\n') == fresh.size() - 1) << fresh;

  const std::string line(200, 'x');
  // At 200 characters and more a line, 30,000 lines come to over 6,000,000 bytes, past the 4 MiB
  // (4,194,304 bytes) the file may reach.
  for (int i = 0; i < 30000; ++i) log_debug(line);
  const std::string text = read_all(file_);
  EXPECT_LE(text.size(), size_t{4} << 20);
  // A line here takes a little over 200 bytes, so ending within 512 of the limit shows that
  // writing went on until the share was nearly used up.
  EXPECT_GT(text.size(), (size_t{4} << 20) - 512);
  EXPECT_TRUE(text.ends_with("later lines are not kept\n")) << text.substr(text.size() - 300);
}

}  // namespace
}  // namespace sky::test
