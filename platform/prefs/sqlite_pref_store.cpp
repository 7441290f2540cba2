#include "platform/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "base/plain_file.h"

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

constexpr int k_open_wait_ms = 2000;  // only while opening, at start-up; writes never wait
constexpr int k_no_follow = SQLITE_OPEN_NOFOLLOW;

// Why the store's name cannot be opened as a store: a link is not followed, and a FIFO or device would
// block the first read for good. Empty for a regular file or none.
std::string refusal(const std::filesystem::path& file) {
  const std::string kind = odd_file_kind(file);
  if (kind.empty()) return {};
  if (kind == "a symbolic link") return "it is a symbolic link, which the game does not follow";
  return "it is " + kind + ", not a regular file";
}

// SQLite refuses, with SQLITE_OPEN_NOFOLLOW, a path with a link anywhere in it; only the file's own name
// is ours to judge, so the folder's path is resolved first.
std::filesystem::path resolved(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path folder =
      std::filesystem::canonical(file.parent_path().empty() ? "." : file.parent_path(), ec);
  return ec ? file : folder / file.filename();
}

Connection connect(const std::filesystem::path& path, int flags, int& code) {
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(path.c_str(), &raw, flags | k_no_follow, nullptr);
  Connection db(raw, &sqlite3_close);
  if (!raw) return db;
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, k_open_wait_ms);
  return db;
}

// `file:` URI of a path, every byte outside the plain ones escaped so none reads as a URI parameter.
std::string file_uri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (unsigned char byte : path.string()) {
    if (std::isalnum(byte) || std::strchr("/-._~", byte)) {
      uri += static_cast<char>(byte);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

// A read-only connection that has read the file's header. In a folder that cannot be written SQLite
// cannot make the WAL index; with no WAL content to index, the file alone is the whole store and is
// read as unchanging.
Connection connect_read_only(const std::filesystem::path& file, int& code) {
  Connection db = connect(file, SQLITE_OPEN_READONLY, code);
  if (code != SQLITE_OK) return db;
  first_column(db.get(), "SELECT count(*) FROM sqlite_schema", code);
  std::error_code ec;
  const std::filesystem::path wal = file.string() + "-wal";
  const bool wal_empty = !name_taken(wal) || std::filesystem::file_size(wal, ec) == 0;
  if (code != SQLITE_READONLY_DIRECTORY || !wal_empty) return db;
  db = connect(file_uri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, code);
  return db;
}

// Whether the file behind `db` is a store of ours: sound, and holding no table but ours.
std::string inspect(sqlite3* db, bool& damaged) {
  auto unfit = [&](std::string why) {
    damaged = true;
    return why;
  };
  int code = SQLITE_OK;
  std::vector<std::string> verdict = first_column(db, "PRAGMA integrity_check(1)", code);
  if (code != SQLITE_OK) return failure(db, code, "integrity check failed", damaged);
  if (verdict.empty() || verdict.front() != "ok")
    return unfit("integrity check: " + (verdict.empty() ? std::string("no answer") : verdict.front()));

  std::vector<std::string> tables = first_column(
      db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
      code);
  if (code != SQLITE_OK) return failure(db, code, "cannot read the tables", damaged);
  if (tables.empty()) return {};
  if (tables != std::vector<std::string>{"prefs"}) return unfit("holds tables of another program");
  std::vector<std::string> columns =
      first_column(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", code);
  if (code != SQLITE_OK) return failure(db, code, "cannot read the columns", damaged);
  if (columns != std::vector<std::string>{"key", "value"}) return unfit("holds a table of other columns");
  // The upsert needs `key` to be unique, so preparing it turns away a look-alike table.
  Statement upsert(db, k_upsert);
  if (upsert.failed()) return failure(db, upsert.code(), "cannot prepare the write", damaged);
  return {};
}

bool has_sqlite_header(const std::filesystem::path& file) {
  static constexpr char k_magic[] = "SQLite format 3";  // with its terminating zero, the first 16 bytes
  char head[sizeof k_magic] = {};
  std::ifstream(file, std::ios::binary).read(head, sizeof head);
  return std::memcmp(head, k_magic, sizeof k_magic) == 0;
}

// Checks an existing file without changing it: a read-only connection neither checkpoints nor removes
// the journal on close, so a file found unfit is set aside with its journal as it was.
std::string inspect(const std::filesystem::path& file, bool& damaged) {
  std::error_code ec;
  // SQLite takes a zero-length file for a new database; ours never is one, so it was cut short.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) {
    damaged = true;
    return "the file is empty";
  }
  if (!has_sqlite_header(file)) {
    damaged = true;
    return "not a database";
  }
  int code = SQLITE_OK;
  Connection db = connect_read_only(file, code);
  if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", damaged);
  return inspect(db.get(), damaged);
}

// A kill in the middle of a transaction in rollback-journal mode leaves a hot journal, which only a
// connection that may write can roll back; a read-only check would find the store locked for good.
// Anything but a database is left as it is, journal and all, to be set aside.
void roll_back_hot_journal(const std::filesystem::path& file) {
  if (!name_taken(file.string() + "-journal") || !has_sqlite_header(file)) return;
  int code = SQLITE_OK;
  Connection db = connect(file, SQLITE_OPEN_READWRITE, code);
  if (code == SQLITE_OK) first_column(db.get(), "SELECT count(*) FROM sqlite_schema", code);
}

std::string errno_text(const std::string& what) {
  return what + ": " + std::generic_category().message(errno);
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The prefix of the temporary names a new store is built under.
std::string building_prefix(const std::filesystem::path& file) {
  return file.filename().string() + ".new-";
}

// What a creation cut short by a kill left: the temporary store and its journals, never in use.
void remove_creation_leftovers(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string prefix = building_prefix(file);
  std::vector<std::filesystem::path> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
    if (entry.path().filename().string().starts_with(prefix)) leftovers.push_back(entry.path());
  for (const auto& path : leftovers) std::filesystem::remove(path, ec);
}

// Builds a complete store (WAL set, table made) under a temporary name beside `file`, makes it durable
// and links it in place; `file` never exists half made. Empty when done, else why not.
std::string create(const std::filesystem::path& file) {
  std::string building = file.parent_path() / (building_prefix(file) + "XXXXXX");
  const int fd = ::mkostemp(building.data(), O_CLOEXEC);
  if (fd < 0) return errno_text("cannot create " + building);
  std::string problem;
  {
    int code = SQLITE_OK;
    Connection db = connect(building, SQLITE_OPEN_READWRITE, code);
    if (code == SQLITE_OK) first_column(db.get(), "PRAGMA journal_mode=WAL", code);
    if (code == SQLITE_OK) code = sqlite3_exec(db.get(), k_create_table, nullptr, nullptr, nullptr);
    bool damaged = false;  // a store being built is the surroundings' fault, whatever SQLite says
    if (code != SQLITE_OK) problem = failure(db.get(), code, "cannot build a new store", damaged);
    // Closing the only connection checkpoints the table into the file and removes its WAL.
  }
  if (problem.empty() && ::fsync(fd) != 0) problem = errno_text("cannot flush " + building);
  ::close(fd);
  // A link, unlike a rename, never replaces a store that appeared meanwhile; a file system without links
  // gets the rename, which the data folder's lock keeps from racing another game.
  if (problem.empty() && ::link(building.c_str(), file.c_str()) != 0 && errno != EEXIST &&
      ::rename(building.c_str(), file.c_str()) != 0)
    problem = errno_text("cannot put the new store in place");
  remove_creation_leftovers(file);
  sync_folder(file.parent_path());
  return problem;
}

bool is_wait(int code) {
  return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

}  // namespace

struct SqlitePrefStore::Impl {
  std::string file;
  Connection db{nullptr, &sqlite3_close};
  sqlite3_stmt* upsert = nullptr;
  std::map<std::string, int, std::less<>> cache;
  std::set<std::string, std::less<>> pending;
  bool read_only = false;
  bool waiting = false;  // the wait has been reported

  ~Impl() {
    if (!pending.empty()) write_pending();
    if (!pending.empty())
      log_warning("preference file " + file + ": " + std::to_string(pending.size()) +
                  " preferences were not saved");
    sqlite3_finalize(upsert);
  }

  // Empty when the store is ready; otherwise why not, with `damaged` telling whose fault it is.
  std::string open(bool& damaged) {
    if (std::string problem = refusal(file); !problem.empty()) return problem;
    remove_creation_leftovers(file);
    if (!name_taken(file)) {
      if (std::string problem = create(file); !problem.empty()) return problem;
    } else {
      roll_back_hot_journal(file);
    }
    if (std::string problem = inspect(file, damaged); !problem.empty()) return problem;

    int code = SQLITE_OK;
    db = connect(file, SQLITE_OPEN_READWRITE, code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", damaged);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      read_only = true;
      return load();
    }
    std::vector<std::string> mode = first_column(db.get(), "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot switch to WAL", damaged);
    // Without WAL (a file system without shared memory) writes still commit; they are only slower.
    if (mode.empty() || mode.front() != "wal")
      log_warning("preference file " + file + " runs without WAL journal");
    code = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot set synchronous mode", damaged);
    code = sqlite3_exec(db.get(), k_create_table, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot create the table", damaged);
    code = sqlite3_prepare_v3(db.get(), k_upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot prepare the write", damaged);
    // The frame must never wait on the disk: a write that finds the file held is kept and tried again.
    sqlite3_busy_timeout(db.get(), 0);
    return load();
  }

  std::string open_read_only(bool& damaged) {
    if (std::string problem = refusal(file); !problem.empty()) return problem;
    int code = SQLITE_OK;
    db = connect_read_only(file, code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", damaged);
    read_only = true;
    if (std::string problem = inspect(db.get(), damaged); !problem.empty()) return problem;
    return load();
  }

  std::string load() {
    // A file made by another program and never written is a store without the table; read-only, it
    // stays one.
    if (read_only && !has_table()) return {};
    Statement rows(db.get(), "SELECT key, value FROM prefs");
    while (rows.next_row()) {
      std::string key = rows.text(0);
      std::int64_t value = sqlite3_column_int64(rows.get(), 1);
      // A value no write of ours could have stored reads as the default rather than as a cut-down number;
      // the row stays in the file until the game writes that key.
      if (sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
          value > std::numeric_limits<int>::max()) {
        log_warning("preference file " + file + ": ignoring the stored value of \"" + key + "\"");
        continue;
      }
      cache.insert_or_assign(std::move(key), static_cast<int>(value));
    }
    if (!rows.failed()) return {};
    return std::string("cannot read the values: ") + sqlite3_errmsg(db.get());
  }

  bool has_table() {
    int code = SQLITE_OK;
    return !first_column(db.get(), "SELECT name FROM sqlite_schema WHERE name = 'prefs'", code).empty();
  }

  int step_upsert(const std::string& key, int value) {
    sqlite3_bind_text(upsert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    const int code = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return code;
  }

  // Writes every pending key in one transaction, or none of them.
  void write_pending() {
    const bool several = pending.size() > 1;
    int code = several ? sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto key = pending.begin(); key != pending.end() && code == SQLITE_OK; ++key)
      if (code = step_upsert(*key, cache.at(*key)); code == SQLITE_DONE) code = SQLITE_OK;
    if (several && code == SQLITE_OK) code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
      if (several) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      if (!waiting)
        log_warning("preference file " + file + " cannot be written now (" + sqlite3_errstr(code) +
                    "); the game keeps its values and tries again" +
                    (is_wait(code) ? " when the other program lets go" : ""));
      waiting = true;
      return;
    }
    pending.clear();
    if (waiting) log_warning("preference file " + file + " written again: every waiting preference is saved");
    waiting = false;
  }
};

SqliteOpenResult SqlitePrefStore::open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = resolved(file).string();
  SqliteOpenResult result;
  result.problem = impl->open(result.damaged);
  if (!result.problem.empty()) return result;
  if (impl->read_only) result.problem = "the file opens read-only";
  result.store.reset(new SqlitePrefStore(std::move(impl)));
  return result;
}

SqliteOpenResult SqlitePrefStore::open_read_only(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = resolved(file).string();
  SqliteOpenResult result;
  result.problem = impl->open_read_only(result.damaged);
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
  if (impl_->read_only) return;
  impl_->pending.emplace(key);
  impl_->write_pending();
}

void SqlitePrefStore::set_ints(std::initializer_list<PrefWrite> writes) {
  for (const PrefWrite& write : writes) impl_->cache.insert_or_assign(std::string(write.key), write.value);
  if (impl_->read_only) return;
  for (const PrefWrite& write : writes) impl_->pending.emplace(write.key);
  impl_->write_pending();
}

void SqlitePrefStore::retry_pending() {
  if (!impl_->pending.empty()) impl_->write_pending();
}

bool SqlitePrefStore::read_only() const {
  return impl_->read_only;
}

int SqlitePrefStore::pending_writes() const {
  return static_cast<int>(impl_->pending.size());
}

}  // namespace sky
