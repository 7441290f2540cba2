#pragma once
// What the store's suites share: a fresh folder per test (removed after it), raw SQL on a store file as
// another program would run it, and checks run as a plain user, whom permissions stop as they stop a player.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"

namespace sky {

namespace fs = std::filesystem;

inline void run_sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class PrefFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_echo(false);
    take_log_lines();
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "data";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path file() const { return folder_ / "prefs.sqlite3"; }
  std::vector<fs::path> set_aside_files() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (std::string name = entry.path().filename().string();
          name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
          !name.ends_with("-journal"))
        found.push_back(entry.path());
    return found;
  }
  static std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write_all(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static bool is_sqlite(const std::unique_ptr<PrefStore>& store) {
    return dynamic_cast<SqlitePrefStore*>(store.get()) != nullptr;
  }

  fs::path root_;
  fs::path folder_;
};

// Root passes every permission check, so the cases a player meets are run in a child process as a user
// who does not. The parent sees the child's checks through its exit status.
inline void as_plain_user(const std::function<void()>& checks) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    checks();
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed: " << status;
}

}  // namespace sky
