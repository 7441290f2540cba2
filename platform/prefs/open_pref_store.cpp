#include "platform/prefs/open_pref_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "base/log.h"
#include "base/plain_file.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/retrying_pref_store.h"
#include "platform/prefs/sqlite_pref_store.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr const char* k_file_name = "prefs.sqlite3";
constexpr const char* k_companions[] = {"-wal", "-shm", "-journal"};

// The log may be quiet or unread; a lost store must still be visible to whoever started the game.
void report(const std::string& line) {
  log_warning(line);
  std::fprintf(stderr, "skyduo: %s\n", line.c_str());
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Renames `file` and its journal files to a free `.corrupt-<time>` name beside it; the journal files
// must go too, or SQLite would replay the old journal into the fresh store.
bool set_aside(const fs::path& file, fs::path& aside, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + utc_stamp();
  aside = base;
  for (int n = 2; name_taken(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, aside, ec);
  for (const char* suffix : k_companions) {
    fs::path companion = file.string() + suffix;
    if (!ec && name_taken(companion)) fs::rename(companion, aside.string() + suffix, ec);
  }
  error = ec.message();
  return !ec;
}

// What one try at opening the folder's store gave: a store to play on, with `notice` saying why it cannot
// save when it cannot; or none, with `problem`, while the file may still open later.
struct Attempt {
  std::unique_ptr<PrefStore> store{};
  std::string notice{};
  std::string problem{};
};

Attempt without_saving(const std::string& why) {
  return {.store = std::make_unique<MemoryPrefStore>(MemoryPrefStoreDesc{.saving = false}),
          .notice = why + "; playing on without saving preferences"};
}

Attempt on_read_only(const std::string& why, std::unique_ptr<SqlitePrefStore> store) {
  return {.store = std::move(store),
          .notice = why + "; playing on with the saved preferences, without saving changes"};
}

// A folder that cannot be written to, or not by this game, may still hold a store from earlier runs: its
// values are the player's.
Attempt open_without_writing(const fs::path& folder, const std::string& why) {
  const fs::path file = folder / k_file_name;
  if (!name_taken(file)) return without_saving(why);
  SqliteOpenResult opened = SqlitePrefStore::open_read_only(file);
  if (!opened.store)
    return without_saving(why + ", and its preference file cannot be read (" + opened.problem + ")");
  return on_read_only(why, std::move(opened.store));
}

Attempt attempt_open(const fs::path& folder, int wait_ms) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    return without_saving("preference folder " + folder.string() + " cannot be created: " + ec.message());
  // access() also answers for root, who passes every permission check but not a read-only mount.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return open_without_writing(folder, "preference folder " + folder.string() +
                                            " cannot be written: " + std::generic_category().message(errno));

  const fs::path file = folder / k_file_name;
  SqliteOpenResult opened = SqlitePrefStore::open(file, wait_ms);
  if (opened.store && opened.store->read_only())
    return on_read_only("preference file " + file.string() + " cannot be written (" + opened.problem + ")",
                        std::move(opened.store));
  if (opened.store) return {.store = std::move(opened.store)};
  const std::string unusable =
      "preference file " + file.string() + " cannot be used (" + opened.problem + ")";
  if (opened.failure == SqliteOpenFailure::refused) return without_saving(unusable);
  if (opened.failure != SqliteOpenFailure::damaged) return {.problem = unusable};

  fs::path aside;
  std::string error;
  if (!set_aside(file, aside, error))
    return without_saving("preference file " + file.string() + " is unusable (" + opened.problem +
                          ") and cannot be moved aside: " + error);
  // Reported at once: the move is done whatever the fresh store does next.
  report("preference file " + file.string() + " was unusable (" + opened.problem + "); moved it to " +
         aside.string() + " and started a fresh one");
  opened = SqlitePrefStore::open(file, wait_ms);
  if (opened.store) return {.store = std::move(opened.store)};
  return {.problem =
              "fresh preference file " + file.string() + " cannot be created (" + opened.problem + ")"};
}

// Plays on what the file holds, if it can be read at all, and keeps trying to open it for saving. A try
// that finds the file still unable to save stays quiet: the start has said so.
std::unique_ptr<PrefStore> open_later(const fs::path& folder, const std::string& problem) {
  SqliteOpenResult saved = SqlitePrefStore::open_read_only(folder / k_file_name, 0);
  const bool holds_saved_values = saved.store != nullptr;
  report(problem + (holds_saved_values
                        ? "; playing on with the saved preferences and trying again to save them"
                        : "; playing on from the defaults and trying again to open it"));
  auto open = [folder]() -> std::unique_ptr<PrefStore> {
    Attempt attempt = attempt_open(folder, 0);
    if (!attempt.store || !attempt.store->saving()) return nullptr;
    report("preference file " + (folder / k_file_name).string() + " opened; saving again");
    return std::move(attempt.store);
  };
  std::unique_ptr<PrefStore> meanwhile;
  if (holds_saved_values)
    meanwhile = std::move(saved.store);
  else
    meanwhile = std::make_unique<MemoryPrefStore>(MemoryPrefStoreDesc{.saving = false});
  return std::make_unique<RetryingPrefStore>(RetryingPrefStoreDesc{
      .open = open, .meanwhile = std::move(meanwhile), .holds_saved_values = holds_saved_values});
}

}  // namespace

std::unique_ptr<PrefStore> open_pref_store(const fs::path& folder, const std::string& unlocked_because) {
  Attempt attempt = unlocked_because.empty() ? attempt_open(folder, k_pref_open_wait_ms)
                                             : open_without_writing(folder, unlocked_because);
  if (!attempt.store) return open_later(folder, attempt.problem);
  if (!attempt.notice.empty()) report(attempt.notice);
  return std::move(attempt.store);
}

fs::path default_data_dir() {
  // The XDG rules say a relative value is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
    return fs::path(data) / "skyduo";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/skyduo";
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
    return fs::path(user->pw_dir) / ".local/share/skyduo";
  return fs::path("skyduo");
}

}  // namespace sky
