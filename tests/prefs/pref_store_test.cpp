/*
 * Runs the preference store on real files and checks what a player keeps: values across a
 * reopening or a kill, the report when a file or folder cannot be used, and the bytes of files
 * that must stay as they were. A typical test arranges the folder, calls open_pref_store, learns
 * from a dynamic_cast whether a SQLite or a memory store came back, then writes, closes and opens
 * again. Closing the first store before reopening matters, since the second must get its values
 * from the file. Log lines, captured stderr, environment variables and SQLite's default file
 * system are process-wide, so tests drain or restore them around the step they judge.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/prefs/data_folder_lock.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/open_pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"
#include "tests/prefs/pref_folder.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A fixed seed gives the same bytes on every run, so a failure can be repeated. The parent folder
// must exist already: the stream does not create it, and a failed open would go unnoticed here.
void write_random(const fs::path& path, size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A key that was never written gives the caller's default, or 0 when none is passed; `find` is
// what tells an absent key from a stored 0. Opening alone already creates the file, and a first
// start is nothing to log.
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
    // This store closes at the end of the block, so the one opened after it can know these values
    // only from the file.
    auto store = open_pref_store(folder_);
    store->set_int("last_played_level", 9);
    // Writing a key again must replace its value: 10 is expected below, not 9.
    store->set_int("last_played_level", 10);
    store->set_int("jems_value", INT_MAX);
    store->set_int("game_sound", INT_MIN);
    store->set_int(odd_key, 3);
    store->set_int("", 4);
    EXPECT_EQ(store->get_int("last_played_level"), 10);
    EXPECT_EQ(store->get_int("jems_value", 0), INT_MAX);
    // Keys differ by case, so this spelling is absent and yields the -1 passed in.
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

// The child reports through a pipe once its writes have returned, and the parent kills it only
// then. No destructor runs, so a value held back for closing time would be missing afterwards.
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
    // Keeps the store open until the kill; returning from here would close it and hide a write
    // that was still waiting.
    for (;;) pause();
  }
  // The parent gives up its own write end, so if the child dies early the read below returns 0 and
  // fails the test instead of blocking for good.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves that the signal ended the child, not an exit of its own that could have closed the
  // store.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("jems_value"), 7);
  EXPECT_EQ(store->get_int("game_texture"), 3);
  EXPECT_TRUE(set_aside_files().empty());
}

// A kill in the middle of a transaction of a rollback-journal store (as the switch to WAL once was) leaves
// a hot journal that only a connection that may write can roll back.
TEST_F(PrefFolder, HotJournalIsRolledBackAndTheStoreSaves) {
  open_pref_store(folder_)->set_int("jems_value", 40);
  run_sql(file(), "PRAGMA journal_mode=DELETE");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    // A tiny cache spills the transaction's pages into the file before it commits.
    sqlite3_exec(db,
                 "PRAGMA cache_size=2; BEGIN; UPDATE prefs SET value = 0;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                 "INSERT INTO prefs SELECT 'filler_' || i, i FROM n",
                 nullptr, nullptr, nullptr);
    // Dies between BEGIN and COMMIT, so the journal holding the old pages stays beside a
    // half-changed file.
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Without a journal left behind there would be nothing to roll back, and the checks below would
  // prove nothing.
  ASSERT_TRUE(fs::exists(file().string() + "-journal"));

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(is_sqlite(store));
  // 40 shows that the UPDATE to 0 was undone, and the missing filler row that the INSERT was too.
  // Writing 41 then shows that the recovered store still saves.
  EXPECT_EQ(store->get_int("jems_value"), 40);
  EXPECT_EQ(store->find("filler_1"), std::nullopt);
  store->set_int("jems_value", 41);
  store.reset();
  EXPECT_EQ(open_pref_store(folder_)->get_int("jems_value"), 41);
  EXPECT_TRUE(set_aside_files().empty());
}

// A first start killed while it built the store leaves only the temporary files, never a store.
TEST_F(PrefFolder, LeftoversOfACreationCutShortAreRemovedAndTheStoreIsMade) {
  fs::create_directories(folder_);
  const fs::path building = folder_ / "prefs.sqlite3.new-Ab12Cd";
  // The leftovers hold random bytes, so nothing in them can be taken for a store; they sit beside
  // the place of the real file, which does not exist yet.
  write_random(building, 4096, 7);
  write_random(building.string() + "-journal", 512, 8);

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_FALSE(fs::exists(building));
  EXPECT_FALSE(fs::exists(building.string() + "-journal"));
  store->set_int("jems_value", 3);
  store.reset();
  EXPECT_EQ(open_pref_store(folder_)->get_int("jems_value"), 3);
  // Looks by prefix rather than by the one name planted above, so it also catches temporary files
  // that the two openings here might leave.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.sqlite3.new-")) << entry.path();
}

// Counts the sleeps of every connection opened while it is SQLite's default file system: a busy handler
// that waits for a lock sleeps through it.
class CountedSleeps {
 public:
  // Registers a copy of the default file system as the new default, so connections opened from now
  // on use it. They keep a pointer to `counting_`, so they must be closed before this object goes.
  CountedSleeps() {
    base_ = sqlite3_vfs_find(nullptr);
    counting_ = *base_;
    counting_.zName = "counted-sleeps";
    // `xSleep` is a plain function pointer, so the lambda can capture nothing and reaches the
    // counter and the real file system through static members.
    counting_.xSleep = [](sqlite3_vfs*, int microseconds) {
      ++sleeps_;
      return base_->xSleep(base_, microseconds);
    };
    sqlite3_vfs_register(&counting_, 1);
  }
  ~CountedSleeps() {
    // Unregistering leaves the choice of the next default to SQLite, so the former one is named
    // again explicitly.
    sqlite3_vfs_unregister(&counting_);
    sqlite3_vfs_register(base_, 1);
  }
  int sleeps() const { return sleeps_; }

 private:
  static inline sqlite3_vfs* base_ = nullptr;
  // Shared by all instances and never reset, so a caller compares two readings instead of trusting
  // the absolute number; the static `base_` also means one instance at a time.
  static inline int sleeps_ = 0;
  sqlite3_vfs counting_{};
};

TEST_F(PrefFolder, WritesUnderAnotherProgramsTransactionWaitInTheGameNotOnTheDisk) {
  fs::create_directories(folder_);
  CountedSleeps sleeps;
  // Declared after `sleeps`, so it is destroyed first and its connection never outlives the file
  // system it runs on.
  auto store = SqlitePrefStore::open(file()).store;
  ASSERT_NE(store, nullptr);
  store->set_int("jems_value", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once and holds it until COMMIT, so every write of the
  // store in between meets a busy database.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('theirs', 7)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // Opening the store may have slept already; the difference from this reading is what counts.
  const int sleeps_before = sleeps.sleeps();
  take_log_lines();
  store->set_int("jems_value", 2);
  store->set_int("game_theme", 1);
  store->set_int("jems_value", 3);
  store->retry_pending();
  EXPECT_EQ(sleeps.sleeps(), sleeps_before) << "a write waited for the lock";
  // Three writes were made but to two keys: the 3 replaces the waiting 2 of jems_value, so one
  // entry per key is pending.
  EXPECT_EQ(store->pending_writes(), 2);
  EXPECT_EQ(store->get_int("jems_value"), 3);
  EXPECT_EQ(store->get_int("game_theme"), 1);
  std::vector<std::string> lines = take_log_lines();
  ASSERT_EQ(lines.size(), 1u) << "the wait is reported once";
  EXPECT_NE(lines[0].find(file().string()), std::string::npos) << lines[0];

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The lock is gone, so this call writes both waiting values. The next one finds nothing pending
  // and must stay silent.
  store->retry_pending();
  EXPECT_EQ(store->pending_writes(), 0);
  EXPECT_EQ(take_log_lines().size(), 1u) << "the end of the wait is reported once";
  store->retry_pending();
  EXPECT_TRUE(take_log_lines().empty());

  // A fresh connection, as the next start would read the file.
  std::map<std::string, int> saved;
  sqlite3* fresh = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &fresh), SQLITE_OK);
  sqlite3_exec(
      fresh, "SELECT key, value FROM prefs",
      [](void* out, int, char** row, char**) {
        (*static_cast<std::map<std::string, int>*>(out))[row[0]] = std::atoi(row[1]);
        return 0;
      },
      &saved, nullptr);
  sqlite3_close(fresh);
  // Comparing the whole map also shows that the other program's row survived and that no further
  // row appeared.
  EXPECT_EQ(saved, (std::map<std::string, int>{{"jems_value", 3}, {"game_theme", 1}, {"theirs", 7}}));
}

struct CannotWrite {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* reported;  // the path stderr names: the file or the folder
  fs::perms folder;
  fs::perms file;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const CannotWrite& c, std::ostream* out) {
  *out << c.name;
}

// PrefFolder is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class StoreThatCannotBeWritten : public PrefFolder, public ::testing::WithParamInterface<CannotWrite> {};

TEST_P(StoreThatCannotBeWritten, IsReportedAndItsValuesPlayWithChangesKeptForTheRun) {
  {
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 77);
    store->set_int("last_played_level", 9);
  }
  // Taken after the store above has closed, as the bytes the file must still have at the end.
  const std::string saved = read_all(file());
  // mkdtemp makes the folder with mode 0700, which would keep the plain user from reaching the
  // store at all.
  fs::permissions(root_, fs::perms(0755));
  fs::permissions(file(), GetParam().file);
  fs::permissions(folder_, GetParam().folder);
  const fs::path reported = GetParam().reported == std::string("file") ? file() : folder_;

  // An ASSERT that fails in here leaves just the lambda; the child then turns the recorded failure
  // into its exit status.
  as_plain_user([&] {
    testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_);
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    auto* sqlite = dynamic_cast<SqlitePrefStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    EXPECT_TRUE(sqlite->read_only());
    EXPECT_EQ(std::count(stderr_text.begin(), stderr_text.end(), '\n'), 1) << stderr_text;
    EXPECT_NE(stderr_text.find(reported.string() + " cannot be written"), std::string::npos) << stderr_text;
    EXPECT_EQ(store->get_int("jems_value"), 77);
    EXPECT_EQ(store->get_int("last_played_level"), 9);
    take_log_lines();
    store->set_int("jems_value", 80);
    EXPECT_EQ(store->get_int("jems_value"), 80);
    // The 80 lives in memory for this run and is not queued, as there is no later moment at which
    // it could land.
    EXPECT_EQ(sqlite->pending_writes(), 0);
    EXPECT_TRUE(take_log_lines().empty()) << "already reported at the start";
  });
  // When the tests do not run as root, the folder needs its write permission back or TearDown
  // could not remove the file in it.
  fs::permissions(folder_, fs::perms(0755));
  EXPECT_EQ(read_all(file()), saved);
  EXPECT_TRUE(set_aside_files().empty());
}

// SQLite makes its journal files beside the database, so a folder that refuses new files stops
// saving even where the file's own mode lets its owner write. That is why the second case expects
// the folder to be named.
INSTANTIATE_TEST_SUITE_P(
    Prefs, StoreThatCannotBeWritten,
    ::testing::Values(CannotWrite{"ReadOnlyFile", "file", fs::perms(0777), fs::perms(0444)},
                      CannotWrite{"UnwritableFolder", "folder", fs::perms(0555), fs::perms(0644)}),
    [](const auto& info) { return std::string(info.param.name); });

// The link points at a real store holding 5. Reading -1 shows that the target was not read, and
// the equal bytes after writing 6 that it was not written; the link itself must stay in place too.
TEST_F(PrefFolder, StoreThatIsASymbolicLinkIsNotFollowed) {
  const fs::path elsewhere = root_ / "elsewhere";
  open_pref_store(elsewhere)->set_int("jems_value", 5);
  const std::string outside = read_all(elsewhere / "prefs.sqlite3");
  fs::create_directories(folder_);
  fs::create_symlink(elsewhere / "prefs.sqlite3", file());

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  const std::string stderr_text = testing::internal::GetCapturedStderr();
  ASSERT_NE(dynamic_cast<MemoryPrefStore*>(store.get()), nullptr);
  EXPECT_NE(stderr_text.find(file().string()), std::string::npos) << stderr_text;
  EXPECT_NE(stderr_text.find("symbolic link"), std::string::npos) << stderr_text;
  EXPECT_EQ(store->get_int("jems_value", -1), -1);
  store->set_int("jems_value", 6);
  store.reset();
  EXPECT_EQ(read_all(elsewhere / "prefs.sqlite3"), outside);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
  EXPECT_TRUE(set_aside_files().empty());
}

// A FIFO would block the first read for good; neither it nor a folder is moved or opened.
TEST_F(PrefFolder, StoreThatIsNoRegularFileIsNamedAndLeftAlone) {
  const struct {
    const char* kind;
    void (*make)(const fs::path&);
  } cases[] = {
      {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
  };
  for (const auto& odd : cases) {
    SCOPED_TRACE(odd.kind);
    // The odd object of the previous round still occupies the store's name, so each round starts
    // with an empty folder.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    odd.make(file());
    testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_);
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    EXPECT_NE(dynamic_cast<MemoryPrefStore*>(store.get()), nullptr);
    EXPECT_NE(stderr_text.find(std::string("it is ") + odd.kind + ", not a regular file"), std::string::npos)
        << stderr_text;
    EXPECT_TRUE(set_aside_files().empty());
  }
}

// Only the file's own name is judged: a folder reached through a link is the player's choice.
TEST_F(PrefFolder, FolderReachedThroughASymbolicLinkSaves) {
  fs::create_directories(folder_);
  const fs::path linked = root_ / "linked";
  fs::create_directory_symlink(folder_, linked);
  // The temporary store closes here, so the 8 read below went to the file and back through the
  // link.
  open_pref_store(linked)->set_int("jems_value", 8);
  auto store = open_pref_store(linked);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("jems_value"), 8);
}

TEST_F(PrefFolder, DataFolderLockKeepsOthersOffUntilItsHolderLetsGo) {
  auto first = std::make_unique<DataFolderLock>(folder_);
  EXPECT_FALSE(first->held_elsewhere());
  // This rival lives in the same process, where classic POSIX record locks would not conflict, so
  // a lock of that kind would fail here. The temporary is gone after the statement.
  EXPECT_TRUE(DataFolderLock(folder_).held_elsewhere());
  // A program the game starts (the store page's browser) must not inherit the lock. posix_spawnp returns
  // before the child's exec has closed the descriptors it must not keep; a child that echoes a byte runs
  // its own code, so by then its exec, and every close it makes, is over.
  int to_child[2];
  int from_child[2];
  // Close-on-exec keeps the parent's pipe ends out of the child. If `cat` inherited the write end
  // of its own input, it would never see that input end. The dup2 actions give it working copies
  // as stdin and stdout.
  ASSERT_EQ(pipe2(to_child, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(from_child, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  pid_t child = 0;
  const char* argv[] = {"cat", nullptr};
  ASSERT_EQ(posix_spawnp(&child, "cat", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  char byte = 'x';
  ASSERT_EQ(write(to_child[1], &byte, 1), 1);
  ASSERT_EQ(read(from_child[0], &byte, 1), 1) << "the child did not start";

  first.reset();
  // `cat` is still running, blocked on its input. Had it inherited the lock's descriptor, the lock
  // would still be held although `first` is gone.
  EXPECT_FALSE(DataFolderLock(folder_).held_elsewhere());
  close(to_child[1]);  // the end of its input ends the child
  waitpid(child, nullptr, 0);
  close(from_child[0]);
}

// Each way a file can be unfit for use; `make` leaves it at `file`.
struct BadFile {
  const char* name;
  // Expects the folder to exist, as the makers create files but not the folder around them.
  void (*make)(const fs::path& file);
};

void PrintTo(const BadFile& bad, std::ostream* out) {
  *out << bad.name;
}

void random_bytes(const fs::path& file) {
  write_random(file, 6000, 42);
}

// A different seed for each file gives them different bytes, so journals that changed places on
// the way would show in the comparison.
void random_bytes_with_journal(const fs::path& file) {
  write_random(file, 6000, 1);
  write_random(file.string() + "-wal", 5000, 2);
  write_random(file.string() + "-shm", 32768, 3);
}

void random_bytes_with_rollback_journal(const fs::path& file) {
  write_random(file, 6000, 4);
  write_random(file.string() + "-journal", 512, 5);
}

// The block closes the store first, so its 2000 rows are in the main file before that is cut. The
// first half keeps a valid SQLite header, so a look at the header alone would not find the damage.
void truncated_store(const fs::path& file) {
  {
    auto store = SqlitePrefStore::open(file).store;
    for (int i = 0; i < 2000; ++i) store->set_int("key_" + std::to_string(i), i);
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

// SQLite itself accepts a file of zero length as a new, empty database, so opening it gives no
// error to go by.
void empty_file(const fs::path& file) {
  std::ofstream(file, std::ios::binary).flush();
}

// A sound SQLite database that belongs to something else: it has no prefs table at all.
void other_tables(const fs::path& file) {
  run_sql(file, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x')");
}

void other_columns(const fs::path& file) {
  run_sql(file, "CREATE TABLE prefs(name TEXT, amount REAL)");
}

// Table and column names are right, but nothing keeps a key from having two rows, so a repeated
// write could add a row instead of replacing one.
void key_not_unique(const fs::path& file) {
  run_sql(file, "CREATE TABLE prefs(key TEXT, value INTEGER)");
}

class UnfitFile : public PrefFolder, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnfitFile, IsSetAsideAndAFreshStoreTakesOver) {
  fs::create_directories(folder_);
  GetParam().make(file());
  std::map<std::string, std::string> original;  // by suffix: the file and whichever journal files it has
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (fs::exists(file().string() + suffix)) original[suffix] = read_all(file().string() + suffix);

  testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  const std::string stderr_text = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(is_sqlite(store));
  std::vector<fs::path> aside = set_aside_files();
  // Journal files that moved along are not counted by the helper, so 1 means that one store was
  // set aside.
  ASSERT_EQ(aside.size(), 1u);
  // The shared-memory file is only an index SQLite rebuilds; the file and its journal must be intact.
  for (const auto& [suffix, bytes] : original)
    EXPECT_TRUE(suffix == "-shm" ? fs::exists(aside[0].string() + suffix)
                                 : read_all(aside[0].string() + suffix) == bytes)
        << "not moved intact: " << suffix;
  // Both reports, stderr and log, must give the old path and the new one, so the player can find
  // the file. With no log line at all, `at(0)` throws and fails the test.
  for (const std::string& text : {stderr_text, take_log_lines().at(0)}) {
    EXPECT_NE(text.find(file().string()), std::string::npos) << text;
    EXPECT_NE(text.find(aside[0].string()), std::string::npos) << text;
  }
  EXPECT_EQ(std::count(stderr_text.begin(), stderr_text.end(), '\n'), 1) << stderr_text;

  // The truncated store once held key_1 as 1; -1 shows that nothing was carried over into the
  // fresh store.
  EXPECT_EQ(store->get_int("key_1", -1), -1);
  store->set_int("last_played_level", 2);
  store.reset();
  store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("last_played_level"), 2);
  // Opening again must accept the fresh store; a second file set aside would mean it had been
  // judged unfit as well.
  EXPECT_EQ(set_aside_files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, UnfitFile,
    ::testing::Values(BadFile{"RandomBytes", random_bytes},
                      BadFile{"RandomBytesWithJournal", random_bytes_with_journal},
                      BadFile{"RandomBytesWithRollbackJournal", random_bytes_with_rollback_journal},
                      BadFile{"TruncatedStore", truncated_store}, BadFile{"EmptyFile", empty_file},
                      BadFile{"OtherTables", other_tables}, BadFile{"OtherColumns", other_columns},
                      BadFile{"KeyNotUnique", key_not_unique}),
    [](const auto& info) { return std::string(info.param.name); });

// The second round overwrites the store made by the first with random bytes. Both rounds normally
// fall within one second, so a name built from the time alone would collide and one of the two
// files would be lost.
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
  // No folder can be created below a regular file, whoever asks, so this fails for root as well.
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
  // 4294967297 is 2^32 + 1 and would come out as 1 if it were cut to 32 bits, so the -1 below
  // proves a range check. The text value tests the type in the same way.
  run_sql(file(), "INSERT INTO prefs(key, value) VALUES('game_theme', 4294967297), ('game_music', 'loud')");
  auto store = open_pref_store(folder_);
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("game_theme", -1), -1);
  EXPECT_EQ(store->get_int("game_music", -1), -1);
  EXPECT_EQ(store->get_int("jems_value"), 40);
  // Two odd rows do not make the file unfit: it stays in place and its other values load.
  EXPECT_TRUE(set_aside_files().empty());
}

TEST(DefaultDataDir, FollowsXdgDataHomeElseHome) {
  const char* saved_xdg = std::getenv("XDG_DATA_HOME");
  const char* saved_home = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned; from here on the two pointers only
  // tell whether a variable was set.
  const std::string xdg = saved_xdg ? saved_xdg : "", home = saved_home ? saved_home : "";

  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/share", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/data/share/skyduo"));
  // A relative XDG_DATA_HOME is ignored, and the result falls back to the folder under HOME, just
  // as when the variable is unset.
  setenv("XDG_DATA_HOME", "relative/share", 1);
  EXPECT_EQ(default_data_dir(), fs::path("/home/player/.local/share/skyduo"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_data_dir(), fs::path("/home/player/.local/share/skyduo"));

  // A variable that was unset before is removed again rather than left empty. The EXPECTs above do
  // not end the test when they fail, so this is reached then too.
  saved_xdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  saved_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace sky
