#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/device/log.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/open_pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

void run_sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

void write_random(const fs::path& path, size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  std::ofstream(path, std::ios::binary) << bytes;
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
          name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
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

TEST_F(PrefFolder, AbsentKeysReadAsTheirDefault) {
  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("Version", 1), 1);
  EXPECT_EQ(store->get_int("jems_value", -4), -4);
  EXPECT_EQ(store->get_int("last_played_level"), 0);
  EXPECT_EQ(store->find("last_played_level"), std::nullopt);
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_TRUE(take_log_lines().empty());
}

TEST_F(PrefFolder, WritesAreReadBackAtOnceAndAfterReopening) {
  // A key full of SQL punctuation round-trips only if keys are bound, never spliced into the statement.
  const std::string odd_key = "it's\"); DROP TABLE prefs; --";
  {
    auto store = open_pref_store(folder_);
    store->set_int("last_played_level", 9);
    store->set_int("last_played_level", 10);
    store->set_int("jems_value", INT_MAX);
    store->set_int("game_sound", INT_MIN);
    store->set_int(odd_key, 3);
    store->set_int("", 4);
    EXPECT_EQ(store->get_int("last_played_level"), 10);
    EXPECT_EQ(store->get_int("jems_value", 0), INT_MAX);
    EXPECT_EQ(store->get_int("Last_Played_Level", -1), -1);
  }
  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("last_played_level"), 10);
  EXPECT_EQ(store->get_int("jems_value"), INT_MAX);
  EXPECT_EQ(store->get_int("game_sound"), INT_MIN);
  EXPECT_EQ(store->get_int(odd_key), 3);
  EXPECT_EQ(store->get_int(""), 4);
  EXPECT_EQ(store->find("jems_value"), INT_MAX);
  EXPECT_TRUE(set_aside_files().empty());
}

TEST_F(PrefFolder, WriteSurvivesTheProcessBeingKilledRightAfter) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 5);
    store->set_int("jems_value", 7);
    store->set_int("game_texture", 3);
    char done = 1;
    (void)!write(ready[1], &done, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("jems_value"), 7);
  EXPECT_EQ(store->get_int("game_texture"), 3);
  EXPECT_TRUE(set_aside_files().empty());
}

// Each way a file can be unfit for use; `make` leaves it at `file`.
struct BadFile {
  const char* name;
  void (*make)(const fs::path& file);
};

void PrintTo(const BadFile& bad, std::ostream* out) {
  *out << bad.name;
}

void random_bytes(const fs::path& file) {
  write_random(file, 6000, 42);
}

void random_bytes_with_journal(const fs::path& file) {
  write_random(file, 6000, 1);
  write_random(file.string() + "-wal", 5000, 2);
  write_random(file.string() + "-shm", 32768, 3);
}

void truncated_store(const fs::path& file) {
  {
    auto store = SqlitePrefStore::open(file).store;
    for (int i = 0; i < 2000; ++i) store->set_int("key_" + std::to_string(i), i);
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

void empty_file(const fs::path& file) {
  std::ofstream(file, std::ios::binary).flush();
}

void other_tables(const fs::path& file) {
  run_sql(file, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x')");
}

void other_columns(const fs::path& file) {
  run_sql(file, "CREATE TABLE prefs(name TEXT, amount REAL)");
}

void key_not_unique(const fs::path& file) {
  run_sql(file, "CREATE TABLE prefs(key TEXT, value INTEGER)");
}

class UnfitFile : public PrefFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnfitFile, IsSetAsideAndAFreshStoreTakesOver) {
  fs::create_directories(folder_);
  GetParam().make(file());
  std::map<std::string, std::string> original;  // by suffix: the file and whichever journal files it has
  for (const char* suffix : {"", "-wal", "-shm"})
    if (fs::exists(file().string() + suffix)) original[suffix] = read_all(file().string() + suffix);

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  const std::string stderr_text = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(is_sqlite(store));
  std::vector<fs::path> aside = set_aside_files();
  ASSERT_EQ(aside.size(), 1u);
  // The shared-memory file is only an index SQLite rebuilds; the file and its journal must be intact.
  for (const auto& [suffix, bytes] : original)
    EXPECT_TRUE(suffix == "-shm" ? fs::exists(aside[0].string() + suffix)
                                 : read_all(aside[0].string() + suffix) == bytes)
        << "not moved intact: " << suffix;
  for (const std::string& text : {stderr_text, take_log_lines().at(0)}) {
    EXPECT_NE(text.find(file().string()), std::string::npos) << text;
    EXPECT_NE(text.find(aside[0].string()), std::string::npos) << text;
  }
  EXPECT_EQ(std::count(stderr_text.begin(), stderr_text.end(), '\n'), 1) << stderr_text;

  EXPECT_EQ(store->get_int("key_1", -1), -1);
  store->set_int("last_played_level", 2);
  store.reset();
  store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("last_played_level"), 2);
  EXPECT_EQ(set_aside_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, UnfitFile,
                         ::testing::Values(BadFile{"RandomBytes", random_bytes},
                                           BadFile{"RandomBytesWithJournal", random_bytes_with_journal},
                                           BadFile{"TruncatedStore", truncated_store},
                                           BadFile{"EmptyFile", empty_file},
                                           BadFile{"OtherTables", other_tables},
                                           BadFile{"OtherColumns", other_columns},
                                           BadFile{"KeyNotUnique", key_not_unique}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefFolder, SecondUnfitFileInTheSameSecondGetsItsOwnName) {
  for (int round = 0; round < 2; ++round) {
    fs::create_directories(folder_);
    random_bytes(file());
    testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(is_sqlite(store));
  }
  EXPECT_EQ(set_aside_files().size(), 2u);
}

TEST_F(PrefFolder, UnwritableFolderGivesAWorkingMemoryStore) {
  // Root passes permission checks, so the folder is made impossible instead: it sits under a regular file.
  write_all(root_ / "plain_file", "x");
  const fs::path folder = root_ / "plain_file" / "data";

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder);
  const std::string stderr_text = testing::internal::GetCapturedStderr();

  ASSERT_NE(dynamic_cast<MemoryPrefStore*>(store.get()), nullptr);
  EXPECT_NE(stderr_text.find(folder.string()), std::string::npos) << stderr_text;
  EXPECT_FALSE(take_log_lines().empty());
  EXPECT_EQ(store->get_int("Version", 1), 1);
  store->set_int("jems_value", 12);
  EXPECT_EQ(store->get_int("jems_value"), 12);
}

TEST_F(PrefFolder, ValueBeyondThirtyTwoBitsReadsAsDefaultAndTheRestLoad) {
  {
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 40);
  }
  run_sql(file(), "INSERT INTO prefs(key, value) VALUES('game_theme', 4294967297), ('game_music', 'loud')");
  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("game_theme", -1), -1);
  EXPECT_EQ(store->get_int("game_music", -1), -1);
  EXPECT_EQ(store->get_int("jems_value"), 40);
  EXPECT_TRUE(set_aside_files().empty());
}

TEST(DefaultDataDir, FollowsXdgDataHomeElseHome) {
  const char* saved_xdg = std::getenv("XDG_DATA_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string xdg = saved_xdg ? saved_xdg : "", home = saved_home ? saved_home : "";

  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/share", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/data/share/skyduo"));
  setenv("XDG_DATA_HOME", "relative/share", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/home/player/.local/share/skyduo"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_data_dir(), fs::path("/home/player/.local/share/skyduo"));

  saved_xdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace sky
