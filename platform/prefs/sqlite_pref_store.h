#pragma once
// The preference store on an SQLite file (WAL journal, synchronous=NORMAL): when the file is free, every
// write is committed before `set_int` returns, so it survives the process being killed (not a power cut
// before the OS flushes). A write the file cannot take at once (another program holds it, the disk is
// full) never waits: it stays in the cache, pending, and goes in with the next write or `retry_pending`,
// the latest value per key; the wait is logged once, and once more when it ends.
// Reads come from a cache loaded when the file is opened; the file is assumed to be written by this
// process only while it is open (the data folder's lock sees to that for the game).
// A new file is built complete under a temporary name and renamed into place, so a kill at any moment of
// the first start leaves either no store or a whole one; the temporary files of a creation cut short are
// removed. A rollback journal left by a kill is rolled back before the file is checked. The file is never
// reached through a symbolic link.
// It does not move damaged files aside or fall back to memory: `open_pref_store` decides that.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace sky {

class SqlitePrefStore;

// What opening a store file found.
struct SqliteOpenResult {
  std::unique_ptr<SqlitePrefStore> store;  // null when the file cannot be used
  std::string problem;   // why not, for the log; with a read-only store, why it cannot be written
  bool damaged = false;  // the file itself is unusable (not a database, corrupt, another program's tables)
};

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates `file` and loads every value; an existing file is checked (integrity, tables) first
  // without being changed, so one found unfit can be set aside as it was. A file the process may only
  // read gives a read-only store.
  static SqliteOpenResult open(const std::filesystem::path& file);
  // Loads an existing `file` in a folder that cannot be written; the store never writes it.
  static SqliteOpenResult open_read_only(const std::filesystem::path& file);
  ~SqlitePrefStore() override;

  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;
  // The writes join the pending ones and go in with them, in one transaction.
  void set_ints(std::initializer_list<PrefWrite> writes) override;
  void retry_pending() override;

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
