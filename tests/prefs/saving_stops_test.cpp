// Saving that stops never loses the player's progress: a write the disk refuses is kept and lands once
// the disk takes writes again, the store's own WAL never keeps it from landing, and a store that cannot be
// opened at the start is opened as soon as it can be, without the values of the run in between writing
// defaults over the player's. The full disks are real ones (a small tmpfs); one case injects the fault
// where SQLite meets the disk, so it runs on any machine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/open_pref_store.h"
#include "platform/prefs/retrying_pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"
#include "tests/prefs/pref_folder.h"
#include "tests/prefs/small_disk.h"

namespace sky {
namespace {

using test::SmallDisk;

// SQLite's default file system, except that while `full` is set every write to a file fails as on a disk
// without space: the fault injected at the one place the store meets the disk. Each file wraps the default
// file system's own, and every method but the write goes straight to it.
class InjectedFullDisk {
 public:
  InjectedFullDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "injected-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
      auto* wrapper = reinterpret_cast<File*>(file);
      wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
      const int code = base_->xOpen(base_, name, wrapper->real, flags, out_flags);
      wrapper->base.pMethods = code == SQLITE_OK && wrapper->real->pMethods ? &k_methods : nullptr;
      return code;
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~InjectedFullDisk() {
    full = false;
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }

  static inline bool full = false;

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
  static const sqlite3_io_methods& real_methods(sqlite3_file* file) { return *real(file)->pMethods; }

  static inline const sqlite3_io_methods k_methods = {
      .iVersion = 3,
      .xClose = [](sqlite3_file* f) { return real_methods(f).xClose(real(f)); },
      .xRead = [](sqlite3_file* f, void* data, int amount,
                  sqlite3_int64 offset) { return real_methods(f).xRead(real(f), data, amount, offset); },
      .xWrite =
          [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            return full ? SQLITE_FULL : real_methods(f).xWrite(real(f), data, amount, offset);
          },
      .xTruncate = [](sqlite3_file* f,
                      sqlite3_int64 size) { return real_methods(f).xTruncate(real(f), size); },
      .xSync = [](sqlite3_file* f, int flags) { return real_methods(f).xSync(real(f), flags); },
      .xFileSize = [](sqlite3_file* f,
                      sqlite3_int64* size) { return real_methods(f).xFileSize(real(f), size); },
      .xLock = [](sqlite3_file* f, int level) { return real_methods(f).xLock(real(f), level); },
      .xUnlock = [](sqlite3_file* f, int level) { return real_methods(f).xUnlock(real(f), level); },
      .xCheckReservedLock = [](sqlite3_file* f,
                               int* out) { return real_methods(f).xCheckReservedLock(real(f), out); },
      .xFileControl = [](sqlite3_file* f, int op,
                         void* arg) { return real_methods(f).xFileControl(real(f), op, arg); },
      .xSectorSize = [](sqlite3_file* f) { return real_methods(f).xSectorSize(real(f)); },
      .xDeviceCharacteristics =
          [](sqlite3_file* f) { return real_methods(f).xDeviceCharacteristics(real(f)); },
      .xShmMap =
          [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real_methods(f).xShmMap(real(f), page, size, extend, out);
          },
      .xShmLock = [](sqlite3_file* f, int offset, int n,
                     int flags) { return real_methods(f).xShmLock(real(f), offset, n, flags); },
      .xShmBarrier = [](sqlite3_file* f) { real_methods(f).xShmBarrier(real(f)); },
      .xShmUnmap = [](sqlite3_file* f, int remove) { return real_methods(f).xShmUnmap(real(f), remove); },
      .xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount,
                   void** out) { return real_methods(f).xFetch(real(f), offset, amount, out); },
      .xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset,
                     void* page) { return real_methods(f).xUnfetch(real(f), offset, page); },
  };
  static inline sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
};

// What a fresh connection reads from the file, as the next start would.
std::map<std::string, int> saved_values(const fs::path& file) {
  std::map<std::string, int> saved;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    sqlite3_exec(
        db, "SELECT key, value FROM prefs",
        [](void* out, int, char** row, char**) {
          (*static_cast<std::map<std::string, int>*>(out))[row[0]] = std::atoi(row[1]);
          return 0;
        },
        &saved, nullptr);
  sqlite3_close(db);
  return saved;
}

void retry_until_the_next_try_to_open(PrefStore& store) {
  for (int call = 0; call < k_pref_open_retry_calls; ++call) store.retry_pending();
}

TEST_F(PrefFolder, AWriteTheDiskRefusesIsKeptTriedAgainAndLandsOnceTheDiskTakesWrites) {
  fs::create_directories(folder_);
  InjectedFullDisk disk;
  SqliteOpenResult opened = SqlitePrefStore::open(file());
  ASSERT_NE(opened.store, nullptr) << opened.problem;
  auto& store = opened.store;
  store->set_int("jems_value", 300);
  take_log_lines();

  InjectedFullDisk::full = true;
  store->set_int("jems_value", 320);
  store->set_int("ball_01_purchased", 1);
  store->retry_pending();
  EXPECT_FALSE(store->saving());
  EXPECT_EQ(store->pending_writes(), 2);
  EXPECT_EQ(store->get_int("jems_value"), 320);
  EXPECT_EQ(take_log_lines().size(), 1u) << "the stop is logged once";

  InjectedFullDisk::full = false;
  store->retry_pending();
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(store->pending_writes(), 0);
  EXPECT_EQ(take_log_lines().size(), 1u) << "and so is its end";
  store.reset();
  EXPECT_EQ(saved_values(file()),
            (std::map<std::string, int>{{"jems_value", 320}, {"ball_01_purchased", 1}}));
}

// A backup tool's moment is a wait; a transaction left open for good is progress not being saved.
TEST_F(PrefFolder, AnotherProgramsLockThatLastsCountsAsNotSavingUntilItIsLetGo) {
  fs::create_directories(folder_);
  auto store = SqlitePrefStore::open(file()).store;
  ASSERT_NE(store, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->set_int("jems_value", 320);
  for (int frame = 2; frame < k_pref_wait_tries; ++frame) store->retry_pending();
  EXPECT_TRUE(store->saving()) << "still a wait";
  store->retry_pending();
  EXPECT_FALSE(store->saving());

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store->retry_pending();
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(store->pending_writes(), 0);
}

// The store's opener is where a fault is injected: it fails until the test lets it open a store.
struct OpenerCase {
  const char* name;
  bool holds_saved_values;                // the file could be read at the start
  std::map<std::string, int> file;        // what the file holds when it opens
  std::map<std::string, int> after_open;  // what the game reads then
};

void PrintTo(const OpenerCase& c, std::ostream* out) {
  *out << c.name;
}

class StoreOpenedLater : public ::testing::TestWithParam<OpenerCase> {};

// The file's store, counting its writes: a write of several keys counts once, as its transaction does.
class CountingPrefStore final : public PrefStore {
 public:
  std::optional<int> find(std::string_view key) override { return values_.find(key); }
  void set_int(std::string_view key, int value) override {
    values_.set_int(key, value);
    ++writes;
  }
  void set_ints(std::span<const PrefWrite> writes_at_once) override {
    values_.set_ints(writes_at_once);
    ++writes;
  }
  using PrefStore::set_ints;
  bool saving() const override { return true; }

  int writes = 0;

 private:
  MemoryPrefStore values_;
};

TEST_P(StoreOpenedLater, KeepsTheRunsWritesWithoutWritingDefaultsOverTheSavedValues) {
  const OpenerCase& c = GetParam();
  auto meanwhile = std::make_unique<MemoryPrefStore>(MemoryPrefStoreDesc{.saving = false});
  if (c.holds_saved_values)
    for (const auto& [key, value] : c.file) meanwhile->set_int(key, value);
  std::unique_ptr<CountingPrefStore> file;  // null while the file cannot be opened
  CountingPrefStore* file_seen = nullptr;
  RetryingPrefStore store(
      RetryingPrefStoreDesc{.open = [&]() -> std::unique_ptr<PrefStore> { return std::move(file); },
                            .meanwhile = std::move(meanwhile),
                            .holds_saved_values = c.holds_saved_values});

  // The run starts on what it can read, writes the first level over an absent one, wins 20 gems and turns
  // the sound off.
  store.set_int("last_played_level", std::max(store.get_int("last_played_level"), 1));
  store.set_int("jems_value", store.get_int("jems_value") + 20);
  store.set_int("game_sound", 1);
  retry_until_the_next_try_to_open(store);
  EXPECT_FALSE(store.saving());
  EXPECT_FALSE(store.opened());

  file = std::make_unique<CountingPrefStore>();
  file_seen = file.get();
  for (const auto& [key, value] : c.file) file->set_int(key, value);
  file->writes = 0;
  for (int call = 1; call < k_pref_open_retry_calls; ++call) store.retry_pending();
  EXPECT_FALSE(store.opened()) << "tried only about once a second";
  store.retry_pending();
  ASSERT_TRUE(store.opened());
  EXPECT_TRUE(store.saving());
  EXPECT_EQ(file_seen->writes, 1) << "what the run wrote meanwhile lands in one transaction";
  for (const auto& [key, value] : c.after_open) {
    EXPECT_EQ(store.find(key), value) << key;
    EXPECT_EQ(file_seen->find(key), value) << key << " in the file";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, StoreOpenedLater,
    ::testing::Values(
        // Nothing could be read: the file's values win, and only what it lacks comes from the run.
        OpenerCase{"UnreadAtTheStart",
                   false,
                   {{"last_played_level", 9}, {"jems_value", 300}},
                   {{"last_played_level", 9}, {"jems_value", 300}, {"game_sound", 1}}},
        // The run played on the file's values: what it wrote is the player's latest.
        OpenerCase{"ReadAtTheStart",
                   true,
                   {{"last_played_level", 9}, {"jems_value", 300}},
                   {{"last_played_level", 9}, {"jems_value", 320}, {"game_sound", 1}}},
        OpenerCase{
            "NoFileYet", false, {}, {{"last_played_level", 1}, {"jems_value", 20}, {"game_sound", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holds the store under an exclusive lock (`locking_mode=EXCLUSIVE`) when the game starts,
// and lets go while it plays.
TEST_F(PrefFolder, AStoreLockedAtTheStartOpensOnceItIsLetGoAndKeepsTheSavedValues) {
  {
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 300);
    store->set_int("last_played_level", 9);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);

  ::testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(stderr_text.find(file().string() + " cannot be used (cannot open: database is locked)"),
            std::string::npos)
      << stderr_text;
  EXPECT_FALSE(store->saving());
  EXPECT_EQ(store->get_int("jems_value"), 0) << "nothing can be read under that lock";
  store->set_int("last_played_level", 1);
  store->set_int("jems_value", 20);
  store->set_int("game_sound", 1);
  retry_until_the_next_try_to_open(*store);
  EXPECT_FALSE(store->saving()) << "still locked";

  sqlite3_close(other);
  retry_until_the_next_try_to_open(*store);
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(store->get_int("jems_value"), 300);
  EXPECT_EQ(store->get_int("last_played_level"), 9);
  store->set_int("jems_value", 320);
  store.reset();
  EXPECT_EQ(saved_values(file()),
            (std::map<std::string, int>{{"jems_value", 320}, {"last_played_level", 9}, {"game_sound", 1}}));
  EXPECT_TRUE(set_aside_files().empty());
}

class SmallDiskFolder : public PrefFolder {
 protected:
  void SetUp() override {
    PrefFolder::SetUp();
    disk_ = std::make_unique<SmallDisk>(root_ / "disk", 512);
    if (!disk_->unavailable().empty()) GTEST_SKIP() << disk_->unavailable();
    folder_ = disk_->folder() / "data";
  }
  void TearDown() override {
    disk_.reset();
    PrefFolder::TearDown();
  }

  std::unique_ptr<SmallDisk> disk_;
};

// With 300 KiB free the WAL, which keeps every page written since its last checkpoint, once took the
// free space by the 66th write, and nothing after it, not even the value at exit, was saved.
TEST_F(SmallDiskFolder, TheStoresOwnWalNeverStopsItSavingOnANearlyFullDisk) {
  open_pref_store(folder_)->set_int("jems_value", 0);
  disk_->leave_free(300 * 1024);
  {
    auto store = open_pref_store(folder_);
    auto* sqlite = dynamic_cast<SqlitePrefStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    for (int write = 1; write <= 400; ++write) {
      store->set_int("jems_value", write);
      ASSERT_EQ(sqlite->pending_writes(), 0) << "write " << write;
      ASSERT_TRUE(store->saving()) << "write " << write;
    }
  }
  EXPECT_EQ(saved_values(file()).at("jems_value"), 400);
}

// Full, with nothing of the store's own to give back: its WAL is empty.
TEST_F(SmallDiskFolder, AWriteOnAFullDiskLandsOnceSpaceIsFreed) {
  open_pref_store(folder_)->set_int("jems_value", 300);
  auto store = open_pref_store(folder_);
  disk_->leave_free(0);
  store->set_int("jems_value", 320);
  store->retry_pending();
  EXPECT_FALSE(store->saving());
  EXPECT_EQ(store->get_int("jems_value"), 320);

  disk_->free_up();
  store->retry_pending();
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(saved_values(file()).at("jems_value"), 320);
}

// A full disk at the start: the saved values still play (0 gems was shown once), and what the run writes
// is saved once space is freed, over a store that is there or one made then.
TEST_F(SmallDiskFolder, AFullDiskAtTheStartPlaysTheSavedValuesAndSavesOnceSpaceIsFreed) {
  for (const bool store_there : {true, false}) {
    SCOPED_TRACE(store_there ? "a store from earlier runs" : "the first start");
    fs::remove_all(folder_);
    disk_->free_up();
    if (store_there) open_pref_store(folder_)->set_int("jems_value", 300);
    fs::create_directories(folder_);
    disk_->leave_free(0);

    ::testing::internal::CaptureStderr();
    auto store = open_pref_store(folder_);
    const std::string stderr_text = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(stderr_text.find(file().string() + " cannot be used"), std::string::npos) << stderr_text;
    EXPECT_FALSE(store->saving());
    EXPECT_EQ(store->get_int("jems_value"), store_there ? 300 : 0);
    store->set_int("jems_value", store->get_int("jems_value") + 20);
    retry_until_the_next_try_to_open(*store);
    EXPECT_FALSE(store->saving()) << "the disk is still full";

    disk_->free_up();
    retry_until_the_next_try_to_open(*store);
    EXPECT_TRUE(store->saving());
    EXPECT_EQ(store->get_int("jems_value"), store_there ? 320 : 20);
    store.reset();
    EXPECT_EQ(saved_values(file()).at("jems_value"), store_there ? 320 : 20);
    EXPECT_TRUE(set_aside_files().empty());
  }
}

// A game that ends while the disk is still full has its last try then, so space freed a moment before
// the end is not wasted.
TEST_F(SmallDiskFolder, TheLastTryAtTheEndSavesWhatTheRunWrote) {
  open_pref_store(folder_)->set_int("jems_value", 300);
  disk_->leave_free(0);
  auto store = open_pref_store(folder_);
  store->set_int("jems_value", 320);
  disk_->free_up();
  store.reset();
  EXPECT_EQ(saved_values(file()).at("jems_value"), 320);
}

// A read-only medium holding a store from earlier runs plays its values, as a folder that cannot be
// written does.
TEST_F(SmallDiskFolder, AReadOnlyMountPlaysTheSavedValues) {
  {
    auto store = open_pref_store(folder_);
    store->set_int("jems_value", 300);
    store->set_int("last_played_level", 9);
  }
  ASSERT_TRUE(disk_->make_read_only());

  ::testing::internal::CaptureStderr();
  auto store = open_pref_store(folder_);
  const std::string stderr_text = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(stderr_text.find(folder_.string() + " cannot be written: Read-only file system; playing on with "
                                                "the saved preferences"),
            std::string::npos)
      << stderr_text;
  EXPECT_EQ(store->get_int("jems_value"), 300);
  EXPECT_EQ(store->get_int("last_played_level"), 9);
  EXPECT_FALSE(store->saving());
}

}  // namespace
}  // namespace sky
