#pragma once
// The preference store on an SQLite file (WAL journal, synchronous=NORMAL): every write is committed
// before `set_int` returns, so it survives the process being killed (not a power cut before the OS
// flushes). Reads come from a cache loaded when the file is opened; the file is assumed to be written by
// this process only while it is open. A failed write is logged and kept in the cache for this run.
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
  std::string problem;                     // why not, for the log
  bool damaged = false;  // the file itself is unusable (not a database, corrupt, another program's tables)
};

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates `file` and loads every value; an existing file is checked (integrity, tables) first
  // without being changed, so one found unfit can be set aside as it was.
  static SqliteOpenResult open(const std::filesystem::path& file);
  ~SqlitePrefStore() override;

  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;

 private:
  struct Impl;
  explicit SqlitePrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky
