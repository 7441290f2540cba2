#include "platform/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "base/plain_file.h"
#include "platform/prefs/store_files.h"

namespace sky {
namespace {

constexpr const char* k_create_table =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* k_upsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Codes that say the file's content is at fault; anything else (busy, locked, I/O, a full disk, a journal
// that cannot be opened) is the surroundings, and setting the file aside for those would hide a good store.
bool is_damage(int code) {
  return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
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

std::string failure(sqlite3* db, int code, const std::string& what, SqliteOpenFailure& kind) {
  kind = is_damage(code) ? SqliteOpenFailure::damaged : SqliteOpenFailure::for_now;
  return what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

std::string unfit(const std::string& why, SqliteOpenFailure& kind) {
  kind = SqliteOpenFailure::damaged;
  return why;
}

constexpr int k_no_follow = SQLITE_OPEN_NOFOLLOW;
constexpr const char* k_journals[] = {"-wal", "-shm", "-journal"};

// Why the store's name, or one of its journals', cannot be opened: a link is not followed, and a FIFO or
// device would block the first read for good. Empty when each is a regular file or none.
std::string refusal(const std::filesystem::path& file, SqliteOpenFailure& kind) {
  std::string why = odd_file_refusal(file);
  for (const char* suffix : k_journals)
    if (why.empty())
      if (std::string journal = odd_file_refusal(file.string() + suffix); !journal.empty())
        why = "its journal " + file.filename().string() + suffix + " is not usable: " + journal;
  if (!why.empty()) kind = SqliteOpenFailure::refused;
  return why;
}

// SQLite refuses, with SQLITE_OPEN_NOFOLLOW, a path with a link anywhere in it; only the file's own name
// is ours to judge, so the folder's path is resolved first.
std::filesystem::path resolved(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path folder =
      std::filesystem::canonical(file.parent_path().empty() ? "." : file.parent_path(), ec);
  return ec ? file : folder / file.filename();
}

Connection connect(const std::filesystem::path& path, int flags, int wait_ms, int& code) {
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(path.c_str(), &raw, flags | k_no_follow, nullptr);
  Connection db(raw, &sqlite3_close);
  if (!raw) return db;
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, wait_ms);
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

// Whether a reader failed only for want of the WAL index, which SQLite makes beside the file: in a folder
// or on a mount that cannot be written, or on a disk too full to grow it.
bool lacks_wal_index(int code) {
  return (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN ||
         (code & 0xff) == SQLITE_IOERR;
}

// A read-only connection that has read the file's header. Where SQLite cannot make the WAL index and
// there is no WAL content to index, the file alone is the whole store and is read as unchanging.
Connection connect_read_only(const std::filesystem::path& file, int wait_ms, int& code) {
  Connection db = connect(file, SQLITE_OPEN_READONLY, wait_ms, code);
  if (code != SQLITE_OK) return db;
  first_column(db.get(), "SELECT count(*) FROM sqlite_schema", code);
  std::error_code ec;
  const std::filesystem::path wal = file.string() + "-wal";
  const bool wal_empty = !name_taken(wal) || std::filesystem::file_size(wal, ec) == 0;
  if (!lacks_wal_index(code) || !wal_empty) return db;
  db = connect(file_uri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, wait_ms, code);
  if (code == SQLITE_OK) first_column(db.get(), "SELECT count(*) FROM sqlite_schema", code);
  return db;
}

bool contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the file behind `db` is a store of ours: sound, and holding our table. A later version's tables
// and columns beside ours are its own business; the game reads its keys and leaves the rest as it is.
std::string inspect(sqlite3* db, SqliteOpenFailure& kind) {
  int code = SQLITE_OK;
  std::vector<std::string> verdict = first_column(db, "PRAGMA integrity_check(1)", code);
  if (code != SQLITE_OK) return failure(db, code, "integrity check failed", kind);
  if (verdict.empty() || verdict.front() != "ok")
    return unfit("integrity check: " + (verdict.empty() ? std::string("no answer") : verdict.front()), kind);

  std::vector<std::string> tables = first_column(
      db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
      code);
  if (code != SQLITE_OK) return failure(db, code, "cannot read the tables", kind);
  if (tables.empty()) return {};
  if (!contains(tables, "prefs")) return unfit("holds tables of another program", kind);
  std::vector<std::string> columns = first_column(db, "SELECT name FROM pragma_table_info('prefs')", code);
  if (code != SQLITE_OK) return failure(db, code, "cannot read the columns", kind);
  if (!contains(columns, "key") || !contains(columns, "value"))
    return unfit("holds a table of other columns", kind);
  // The upsert needs `key` to be unique, so preparing it turns away a look-alike table.
  Statement upsert(db, k_upsert);
  if (upsert.failed()) {
    if ((upsert.code() & 0xff) == SQLITE_ERROR) return unfit("its table has no unique key", kind);
    return failure(db, upsert.code(), "cannot prepare the write", kind);
  }
  return {};
}

std::string errno_text(const std::string& what) {
  return what + ": " + std::generic_category().message(errno);
}

// Whether the file's first bytes are a database's. Only a file that can be read is judged: one the player
// may not read (made by another user) is nobody's damage.
std::string check_header(const std::filesystem::path& file, SqliteOpenFailure& kind) {
  static constexpr char k_magic[] = "SQLite format 3";  // with its terminating zero, the first 16 bytes
  auto cannot_read = [&] {
    kind = SqliteOpenFailure::for_now;
    return errno_text("cannot read it");
  };
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return cannot_read();
  char head[sizeof k_magic] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  const std::string unreadable = got < 0 ? cannot_read() : std::string();
  ::close(fd);
  if (!unreadable.empty()) return unreadable;
  // SQLite takes a zero-length file for a new database; ours never is one, so it was cut short.
  if (got == 0) return unfit("the file is empty", kind);
  if (std::memcmp(head, k_magic, sizeof k_magic) != 0) return unfit("not a database", kind);
  return {};
}

// Checks an existing file without changing it: a read-only connection neither checkpoints nor removes
// the journal on close, so a file found unfit is set aside with its journal as it was.
std::string inspect(const std::filesystem::path& file, int wait_ms, SqliteOpenFailure& kind) {
  if (std::string problem = check_header(file, kind); !problem.empty()) return problem;
  int code = SQLITE_OK;
  Connection db = connect_read_only(file, wait_ms, code);
  if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", kind);
  return inspect(db.get(), kind);
}

// A kill in the middle of a transaction in rollback-journal mode leaves a hot journal, which only a
// connection that may write can roll back; a read-only check would find the store locked for good.
// Anything but a database is left as it is, journal and all, to be set aside.
void roll_back_hot_journal(const std::filesystem::path& file, int wait_ms) {
  SqliteOpenFailure kind = SqliteOpenFailure::none;
  if (!name_taken(file.string() + "-journal") || !check_header(file, kind).empty()) return;
  int code = SQLITE_OK;
  Connection db = connect(file, SQLITE_OPEN_READWRITE, wait_ms, code);
  if (code == SQLITE_OK) first_column(db.get(), "SELECT count(*) FROM sqlite_schema", code);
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
    Connection db = connect(building, SQLITE_OPEN_READWRITE, 0, code);
    if (code == SQLITE_OK) first_column(db.get(), "PRAGMA journal_mode=WAL", code);
    if (code == SQLITE_OK) code = sqlite3_exec(db.get(), k_create_table, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
      problem =
          std::string("cannot build a new store: ") + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code));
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
  bool stalled = false;  // the last write did not land, and that has been logged
  bool failing = false;  // it failed for a reason other than another program's lock, or waited long
  int waits = 0;         // tries in a row that found another program's lock

  ~Impl() {
    if (!pending.empty()) write_pending();
    if (!pending.empty())
      log_warning("preference file " + file + ": " + std::to_string(pending.size()) +
                  " preferences were not saved");
    sqlite3_finalize(upsert);
  }

  // Empty when the store is ready; otherwise why not, with `kind` telling whose fault it is.
  std::string open(int wait_ms, SqliteOpenFailure& kind) {
    if (std::string problem = refusal(file, kind); !problem.empty()) return problem;
    remove_creation_leftovers(file);
    if (!name_taken(file)) {
      kind = SqliteOpenFailure::for_now;
      if (std::string problem = create(file); !problem.empty()) return problem;
    } else {
      roll_back_hot_journal(file, wait_ms);
    }
    if (std::string problem = inspect(file, wait_ms, kind); !problem.empty()) return problem;

    int code = SQLITE_OK;
    db = connect(file, SQLITE_OPEN_READWRITE, wait_ms, code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", kind);
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      read_only = true;
      return load(kind);
    }
    std::vector<std::string> mode = first_column(db.get(), "PRAGMA journal_mode=WAL", code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot switch to WAL", kind);
    // Without WAL (a file system without shared memory) writes still commit; they are only slower.
    if (mode.empty() || mode.front() != "wal")
      log_warning("preference file " + file + " runs without WAL journal");
    code = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot set synchronous mode", kind);
    code = sqlite3_exec(db.get(), k_create_table, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot create the table", kind);
    code = sqlite3_prepare_v3(db.get(), k_upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot prepare the write", kind);
    // The frame must never wait on the disk: a write that finds the file held is kept and tried again.
    sqlite3_busy_timeout(db.get(), 0);
    return load(kind);
  }

  std::string open_read_only(int wait_ms, SqliteOpenFailure& kind) {
    if (std::string problem = refusal(file, kind); !problem.empty()) return problem;
    if (std::string problem = check_header(file, kind); !problem.empty()) return problem;
    int code = SQLITE_OK;
    db = connect_read_only(file, wait_ms, code);
    if (code != SQLITE_OK) return failure(db.get(), code, "cannot open", kind);
    read_only = true;
    if (std::string problem = inspect(db.get(), kind); !problem.empty()) return problem;
    return load(kind);
  }

  std::string load(SqliteOpenFailure& kind) {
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
    return failure(db.get(), rows.code(), "cannot read the values", kind);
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

  // Writes every pending key in one transaction, or none of them; SQLITE_OK when they landed.
  int write_all_pending() {
    const bool several = pending.size() > 1;
    int code = several ? sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto key = pending.begin(); key != pending.end() && code == SQLITE_OK; ++key)
      if (code = step_upsert(*key, cache.at(*key)); code == SQLITE_DONE) code = SQLITE_OK;
    if (several && code == SQLITE_OK) code = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK && several) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  }

  // The WAL keeps every page written since the last checkpoint, up to a few megabytes, on a disk that may
  // have had less to spare: copying it into the file and cutting it to nothing gives that space back.
  // False when it held nothing to give.
  bool give_back_wal() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file + "-wal", ec);
    if (ec || size == 0) return false;
    return sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
           SQLITE_OK;
  }

  void write_pending() {
    int code = write_all_pending();
    if (((code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_WRITE) && give_back_wal())
      code = write_all_pending();
    if (code != SQLITE_OK) {
      if (!stalled)
        log_warning("preference file " + file + " cannot be written now (" + sqlite3_errstr(code) +
                    "); the game keeps its values and tries again" +
                    (is_wait(code) ? " when the other program lets go" : ""));
      stalled = true;
      // Another program's write is a wait, not a failure, until it has lasted; anything else keeps the
      // player's progress in memory only until it clears.
      waits = is_wait(code) ? waits + 1 : 0;
      failing = !is_wait(code) || waits >= k_pref_wait_tries;
      return;
    }
    pending.clear();
    if (stalled) log_warning("preference file " + file + " written again: every waiting preference is saved");
    stalled = false;
    failing = false;
    waits = 0;
  }
};

SqliteOpenResult SqlitePrefStore::open(const std::filesystem::path& file, int wait_ms) {
  auto impl = std::make_unique<Impl>();
  impl->file = resolved(file).string();
  SqliteOpenResult result;
  result.problem = impl->open(wait_ms, result.failure);
  if (!result.problem.empty()) return result;
  result.failure = SqliteOpenFailure::none;
  if (impl->read_only) result.problem = "the file opens read-only";
  result.store.reset(new SqlitePrefStore(std::move(impl)));
  return result;
}

SqliteOpenResult SqlitePrefStore::open_read_only(const std::filesystem::path& file, int wait_ms) {
  auto impl = std::make_unique<Impl>();
  impl->file = resolved(file).string();
  SqliteOpenResult result;
  result.problem = impl->open_read_only(wait_ms, result.failure);
  if (!result.problem.empty()) return result;
  result.failure = SqliteOpenFailure::none;
  result.store.reset(new SqlitePrefStore(std::move(impl)));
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

void SqlitePrefStore::set_ints(std::span<const PrefWrite> writes) {
  for (const PrefWrite& write : writes) impl_->cache.insert_or_assign(std::string(write.key), write.value);
  if (impl_->read_only) return;
  for (const PrefWrite& write : writes) impl_->pending.emplace(write.key);
  impl_->write_pending();
}

void SqlitePrefStore::retry_pending() {
  if (!impl_->pending.empty()) impl_->write_pending();
}

bool SqlitePrefStore::saving() const {
  return !impl_->read_only && !impl_->failing && store_files_saved();
}

bool SqlitePrefStore::read_only() const {
  return impl_->read_only;
}

int SqlitePrefStore::pending_writes() const {
  return static_cast<int>(impl_->pending.size());
}

}  // namespace sky
