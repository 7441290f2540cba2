// Only what SQLite finds damaged is damage. A store the player may not read, or whose journal is a folder
// or a link, is reported for what it is and left where it is; a later version's tables and columns stay,
// and the keys it holds play; a lock file that is a link or cannot be opened is refused, so the game only
// reads the store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/prefs/data_folder_lock.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/open_pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"
#include "tests/prefs/pref_folder.h"

namespace sky {
namespace {

// One way to spoil a good store, with the words expected for it. `make` is a plain function
// pointer, so the lambdas in the table cannot capture anything and work from the path alone.
struct UnreadableCase {
  const char* name;
  void (*make)(const fs::path& file);  // spoils a good store at `file`
  const char* reported;                // what stderr says is wrong
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

const UnreadableCase k_unreadable[] = {
    // Root's file, made by a first start under sudo: no one else may read it.
    {"AnotherUsersFile", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
     "cannot read it: Permission denied"},
    {"JournalThatIsAFolder", [](const fs::path& file) { fs::create_directory(file.string() + "-wal"); },
     "its journal prefs.sqlite3-wal is not usable: it is a folder, not a regular file"},
    {"JournalThatIsALink",
     [](const fs::path& file) {
       // The link's target does not exist. Opening the journal through the link with leave to
       // create it would make `elsewhere`, which the test looks for at the end.
       fs::create_symlink(file.parent_path() / "elsewhere", file.string() + "-wal");
     },
     "its journal prefs.sqlite3-wal is not usable: it is a symbolic link, which the game does not follow"},
};

class StoreThatCannotBeRead : public PrefFolder, public ::testing::WithParamInterface<UnreadableCase> {};

// Saves 300, spoils the store, then opens it as a plain user and compares the file's bytes before
// and after. The first store is a temporary that ends with its statement, so `saved` is read once
// it is gone.
TEST_P(StoreThatCannotBeRead, IsReportedForWhatItIsAndLeftWhereItIs) {
  open_pref_store(folder_)->set_int("jems_value", 300);
  const std::string saved = read_all(file());
  GetParam().make(file());
  // These modes let other users enter the folder and create, rename or delete in it, so finding no
  // set-aside file later is not just the result of missing folder permissions.
  fs::permissions(root_, fs::perms(0755));
  fs::permissions(folder_, fs::perms(0777));

  as_plain_user([&] {
    ::testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_);
    const std::string stderr_text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(stderr_text.find("preference file " + file().string() + " cannot be used (" +
                               GetParam().reported + ")"),
              std::string::npos)
        << stderr_text;
    EXPECT_EQ(stderr_text.find("not a database"), std::string::npos) << stderr_text;
    EXPECT_FALSE(store->saving());
    store->set_int("jems_value", 5);
    // The store goes away before the folder is checked, so anything it does on its way out is
    // covered too, such as a late write of the 5.
    store.reset();
    EXPECT_TRUE(set_aside_files().empty());
  });
  EXPECT_EQ(read_all(file()), saved) << "the store is left as it was";
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere")) << "a link is never followed";
}

INSTANTIATE_TEST_SUITE_P(Prefs, StoreThatCannotBeRead, ::testing::ValuesIn(k_unreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefFolder, ALaterVersionsTablesAndColumnsStayAndTheKeysItHoldsPlay) {
  {
    // The inner block ends the store's life before run_sql changes the same file.
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 300);
    store->set_int("last_played_level", 9);
  }
  // Both saved rows get a value in the added column, so a later write that replaced a whole row
  // instead of updating it would show up as a lost changed_at.
  run_sql(file(),
          "CREATE TABLE achievements(name TEXT PRIMARY KEY, earned INTEGER);"
          "INSERT INTO achievements VALUES('first_win', 1);"
          "ALTER TABLE prefs ADD COLUMN changed_at INTEGER;"
          "UPDATE prefs SET changed_at = 1700000000");

  ::testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(is_sqlite(store));
  EXPECT_EQ(store->get_int("jems_value"), 300);
  EXPECT_EQ(store->get_int("last_played_level"), 9);
  store->set_int("jems_value", 320);
  EXPECT_TRUE(store->saving());
  store.reset();
  EXPECT_TRUE(set_aside_files().empty());

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  std::string rows;
  // ORDER BY 1 fixes the order across both tables. Joining text with NULL gives NULL, which would
  // reach the callback as a null pointer that std::string cannot take; ifnull turns a lost
  // changed_at into a readable `jems_value=320@-` instead.
  sqlite3_exec(
      db,
      "SELECT name || '=' || earned FROM achievements UNION ALL "
      "SELECT key || '=' || value || '@' || ifnull(changed_at, '-') FROM prefs ORDER BY 1",
      [](void* out, int, char** row, char**) {
        *static_cast<std::string*>(out) += std::string(row[0]) + ";";
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(rows, "first_win=1;jems_value=320@1700000000;last_played_level=9@1700000000;");
}

// What stands at the lock's name; each is refused without being followed or opened.
struct OddLock {
  const char* name;
  void (*make)(const fs::path& lock);
  const char* reported;
};

void PrintTo(const OddLock& c, std::ostream* out) {
  *out << c.name;
}

// A blocking open of a FIFO waits for its other end, so a lock that opened it before checking its
// type could hang. A failed ASSERT inside `make` returns from the lambda only; the test itself
// goes on.
const OddLock k_odd_locks[] = {
    {"SymbolicLink", [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "elsewhere", lock); },
     "it is a symbolic link, which the game does not follow"},
    {"Fifo", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
     "it is a FIFO, not a regular file"},
    {"AnotherUsersFile",
     [](const fs::path& lock) {
       std::ofstream(lock).flush();
       fs::permissions(lock, fs::perms::none);
     },
     "Permission denied"},
};

class LockFileThatCannotBeUsed : public PrefFolder, public ::testing::WithParamInterface<OddLock> {};

// Saves 300 and puts the odd object at the lock's name. The plain user's lock then fails, its
// problem() is handed to open_pref_store, and the store must still read 300 while the later 5
// never reaches the file.
TEST_P(LockFileThatCannotBeUsed, IsRefusedAndTheStoreIsOnlyRead) {
  open_pref_store(folder_)->set_int("jems_value", 300);
  const std::string saved = read_all(file());
  GetParam().make(folder_ / "skyduo.lock");
  fs::permissions(root_, fs::perms(0755));
  fs::permissions(folder_, fs::perms(0777));
  // The store's own file is writable by everyone, so its permissions are not what keeps the 5 out.
  fs::permissions(file(), fs::perms(0666));

  as_plain_user([&] {
    DataFolderLock lock(folder_);
    EXPECT_FALSE(lock.held_elsewhere());
    EXPECT_EQ(lock.problem(), "lock file " + (folder_ / "skyduo.lock").string() + " cannot be used (" +
                                  GetParam().reported + ")");
    ::testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_, lock.problem());
    const std::string stderr_text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(stderr_text.find(lock.problem() + "; playing on with the saved preferences, without saving"),
              std::string::npos)
        << stderr_text;
    EXPECT_EQ(store->get_int("jems_value"), 300);
    EXPECT_FALSE(store->saving());
    store->set_int("jems_value", 5);
  });
  EXPECT_EQ(read_all(file()), saved) << "neither game may write while neither holds the folder";
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere")) << "a link is never followed";
}

INSTANTIATE_TEST_SUITE_P(Prefs, LockFileThatCannotBeUsed, ::testing::ValuesIn(k_odd_locks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefFolder, AFolderThatCannotBeWrittenIsNoProblemForTheLock) {
  fs::create_directories(folder_);
  fs::permissions(root_, fs::perms(0755));
  // Others may read and enter but not write, so no lock file can be created here. Unlike the cases
  // above, nothing stands at the lock's name, and problem() must stay empty.
  fs::permissions(folder_, fs::perms(0555));
  as_plain_user([&] {
    DataFolderLock lock(folder_);
    EXPECT_FALSE(lock.held_elsewhere());
    EXPECT_EQ(lock.problem(), "") << "nothing can be saved there, so nothing needs keeping out";
  });
  fs::permissions(folder_, fs::perms(0755));
}

}  // namespace
}  // namespace sky
