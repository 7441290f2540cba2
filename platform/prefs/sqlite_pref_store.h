#pragma once
// The preference store on an SQLite file (WAL journal, synchronous=NORMAL): when the file is free, every
// write is committed before `set_int` returns, so it survives the process being killed (not a power cut
// before the OS flushes). A write the file cannot take at once (another program holds it, the disk is
// full) never waits: it stays in the cache, pending, and goes in with the next write or `retry_pending`,
// the latest value per key; the stall is logged once, and once more when it ends. A full disk first gets
// back the space of the store's own WAL. Until a failed write lands, `saving()` is false; another
// program's lock is only a wait and leaves it true for `k_pref_wait_tries` tries in a row. It is false too
// while the files SQLite wrote do not reach durable storage (`store_files_saved`: the browser's write-back).
// Reads come from a cache loaded when the file is opened; the file is assumed to be written by this
// process only while it is open (the data folder's lock sees to that for the game).
// A new file is built complete under a temporary name and renamed into place, so a kill at any moment of
// the first start leaves either no store or a whole one; the temporary files of a creation cut short are
// removed. A rollback journal left by a kill is rolled back before the file is checked. Neither the file
// nor its journals are ever reached through a symbolic link.
// It does not move damaged files aside, fall back to memory or try a failed open again: `open_pref_store`
// decides that.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace sky {

class SqlitePrefStore;

// How long opening waits for another program to let go of the file: only at start-up; writes never wait.
inline constexpr int k_pref_open_wait_ms = 2000;
// Tries of a write in a row (about one a frame) that another program's lock may hold up, about five
// seconds, before the store counts as not saving.
inline constexpr int k_pref_wait_tries = 300;

// Why a store file could not be used, which tells the caller what may be done about it.
enum class SqliteOpenFailure {
  none,
  damaged,  // the file itself, as SQLite finds it: not a database, corrupt, or without the game's table
  refused,  // its name or a journal's holds a link, FIFO, device or folder, never followed or opened
  for_now,  // the surroundings: another program's lock, a full disk, no right to read, an I/O error
};

// What opening a store file found.
struct SqliteOpenResult {
  std::unique_ptr<SqlitePrefStore> store;  // null when the file cannot be used
  std::string problem;  // why not, for the log; with a read-only store, why it cannot be written
  SqliteOpenFailure failure = SqliteOpenFailure::none;
};

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates `file` and loads every value; an existing file is checked (integrity, tables) first
  // without being changed, so one found unfit can be set aside as it was. A file the process may only
  // read gives a read-only store. Waits up to `wait_ms` for another program's lock.
  static SqliteOpenResult open(const std::filesystem::path& file, int wait_ms = k_pref_open_wait_ms);
  // Loads an existing `file` without ever writing it (a folder that cannot be written, a store that
  // cannot be opened for writing now, a folder whose lock cannot be taken).
  static SqliteOpenResult open_read_only(const std::filesystem::path& file,
                                         int wait_ms = k_pref_open_wait_ms);
  ~SqlitePrefStore() override;

  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;
  // The writes join the pending ones and go in with them, in one transaction.
  void set_ints(std::span<const PrefWrite> writes) override;
  using PrefStore::set_ints;
  void retry_pending() override;
  bool saving() const override;

  // Writes keep to the cache for this run only.
  bool read_only() const;
  // Keys whose latest value is not in the file yet.
  int pending_writes() const;

 private:
  struct Impl;
  explicit SqlitePrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
