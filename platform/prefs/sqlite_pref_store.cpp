#include "platform/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/device/log.h"

namespace sky {
namespace {

constexpr const char* k_create_table =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* k_upsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Codes that say the file's content is at fault; anything else (busy, I/O, full disk) is the
// surroundings, and setting the file aside for those would hide a good store.
bool is_damage(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_ERROR:
      return true;
    default:
      return false;
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True while a row is ready; `code()` tells a clean end from a failure.
  bool next_row() {
    if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
    code_ = sqlite3_step(stmt_);
    return code_ == SQLITE_ROW;
  }
  bool failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }
  int code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }
  std::string text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, sqlite3_column_bytes(stmt_, column)) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

// The first column of every row of `sql`.
std::vector<std::string> first_column(sqlite3* db, const char* sql, int& code) {
  Statement query(db, sql);
  std::vector<std::string> rows;
  while (query.next_row()) rows.push_back(query.text(0));
  code = query.failed() ? query.code() : SQLITE_OK;
  return rows;
}

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

std::string failure(sqlite3* db, int code, const std::string& what, bool& damaged) {
  damaged = is_damage(code);
  return what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// Checks an existing file without changing it: a read-only connection neither checkpoints nor removes
// the journal on close, so a file found unfit is set aside with its journal as it was.
std::string inspect(const std::filesystem::path& file, bool& damaged) {
  auto unfit = [&](std::string why) {
    damaged = true;
    return why;
  };
  std::error_code ec;
  // SQLite takes a zero-length file for a new database; ours never is one, so it was cut short.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) return unfit("the file is empty");
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Connection closes_on_return(raw, &sqlite3_close);
  if (code != SQLITE_OK) return failure(raw, code, "cannot open", damaged);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 2000);

  std::vector<std::string> verdict = first_column(raw, "PRAGMA integrity_check(1)", code);
  if (code != SQLITE_OK) return failure(raw, code, "integrity check failed", damaged);
  if (verdict.empty() || verdict.front() != "ok")
    return unfit("integrity check: " + (verdict.empty() ? std::string("no answer") : verdict.front()));

  std::vector<std::string> tables = first_column(
      raw, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
      code);
  if (code != SQLITE_OK) return failure(raw, code, "cannot read the tables", damaged);
  if (tables.empty()) return {};
  if (tables != std::vector<std::string>{"prefs"}) return unfit("holds tables of another program");
  std::vector<std::string> columns =
      first_column(raw, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", code);
  if (code != SQLITE_OK) return failure(raw, code, "cannot read the columns", damaged);
  if (columns != std::vector<std::string>{"key", "value"}) return unfit("holds a table of other columns");
  // The upsert needs `key` to be unique, so preparing it turns away a look-alike table.
  Statement upsert(raw, k_upsert);
  if (upsert.failed()) return failure(raw, upsert.code(), "cannot prepare the write", damaged);
  return {};
}

}  // namespace

struct SqlitePrefStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::map<std::string, int, std::less<>> cache;

  ~Impl() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }

  // Empty when the store is ready; otherwise why not, with `damaged` telling whose fault it is.
  std::string open(const std::filesystem::path& file, bool& damaged) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
      if (std::string problem = inspect(file, damaged); !problem.empty()) return problem;

    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return failure(db, code, "cannot open", damaged);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    std::vector<std::string> mode = first_column(db, "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK) return failure(db, code, "cannot switch to WAL", damaged);
    // Without WAL (a file system without shared memory) writes still commit; they are only slower.
    if (mode.empty() || mode.front() != "wal")
      log_warning("preference file " + file.string() + " runs without WAL journal");
    code = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db, code, "cannot set synchronous mode", damaged);
    code = sqlite3_exec(db, k_create_table, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db, code, "cannot create the table", damaged);
    code = sqlite3_prepare_v3(db, k_upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (code != SQLITE_OK) return failure(db, code, "cannot prepare the write", damaged);
    return load(file);
  }

  std::string load(const std::filesystem::path& file) {
    Statement rows(db, "SELECT key, value FROM prefs");
    while (rows.next_row()) {
      std::string key = rows.text(0);
      std::int64_t value = sqlite3_column_int64(rows.get(), 1);
      // A value no write of ours could have stored reads as the default rather than as a cut-down number;
      // the row stays in the file until the game writes that key.
      if (sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
          value > std::numeric_limits<int>::max()) {
        log_warning("preference file " + file.string() + ": ignoring the stored value of \"" + key + "\"");
        continue;
      }
      cache.insert_or_assign(std::move(key), static_cast<int>(value));
    }
    if (!rows.failed()) return {};
    return std::string("cannot read the values: ") + sqlite3_errmsg(db);
  }
};

SqliteOpenResult SqlitePrefStore::open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  SqliteOpenResult result;
  result.problem = impl->open(file, result.damaged);
  if (result.problem.empty()) result.store.reset(new SqlitePrefStore(std::move(impl)));
  return result;
}

SqlitePrefStore::SqlitePrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqlitePrefStore::~SqlitePrefStore() = default;

std::optional<int> SqlitePrefStore::find(std::string_view key) {
  auto found = impl_->cache.find(key);
  return found == impl_->cache.end() ? std::nullopt : std::optional<int>(found->second);
}

void SqlitePrefStore::set_int(std::string_view key, int value) {
  impl_->cache.insert_or_assign(std::string(key), value);
  sqlite3_stmt* upsert = impl_->upsert;
  // A default-constructed view has no data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text(upsert, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert, 2, value);
  int code = sqlite3_step(upsert);
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
  if (code != SQLITE_DONE)
    log_warning("preference \"" + std::string(key) + "\" kept for this run only: " + sqlite3_errstr(code));
}

}  // namespace sky
