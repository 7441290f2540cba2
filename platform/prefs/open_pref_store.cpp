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

std::unique_ptr<PrefStore> play_without_saving(const std::string& why) {
  report(why + "; playing on without saving preferences");
  return std::make_unique<MemoryPrefStore>();
}

std::unique_ptr<PrefStore> play_on_read_only(const std::string& why, std::unique_ptr<SqlitePrefStore> store) {
  report(why + "; playing on with the saved preferences, without saving changes");
  return store;
}

// A folder that cannot be written may still hold a store from earlier runs: its values are the player's.
std::unique_ptr<PrefStore> open_in_unwritable_folder(const fs::path& folder, const std::string& error) {
  const std::string why = "preference folder " + folder.string() + " cannot be written: " + error;
  const fs::path file = folder / k_file_name;
  if (!name_taken(file)) return play_without_saving(why);
  SqliteOpenResult opened = SqlitePrefStore::open_read_only(file);
  if (!opened.store)
    return play_without_saving(why + ", and its preference file cannot be read (" + opened.problem + ")");
  return play_on_read_only(why, std::move(opened.store));
}

}  // namespace

std::unique_ptr<PrefStore> open_pref_store(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec)
    return play_without_saving("preference folder " + folder.string() +
                               " cannot be created: " + ec.message());
  // access() also answers for root, who passes every permission check but not a read-only mount.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return open_in_unwritable_folder(folder, std::generic_category().message(errno));

  const fs::path file = folder / k_file_name;
  SqliteOpenResult opened = SqlitePrefStore::open(file);
  if (opened.store && opened.store->read_only())
    return play_on_read_only(
        "preference file " + file.string() + " cannot be written (" + opened.problem + ")",
        std::move(opened.store));
  if (opened.store) return std::move(opened.store);
  if (!opened.damaged)
    return play_without_saving("preference file " + file.string() + " cannot be used (" + opened.problem +
                               ")");

  fs::path aside;
  std::string error;
  if (!set_aside(file, aside, error))
    return play_without_saving("preference file " + file.string() + " is unusable (" + opened.problem +
                               ") and cannot be moved aside: " + error);
  report("preference file " + file.string() + " was unusable (" + opened.problem + "); moved it to " +
         aside.string() + " and started a fresh one");

  opened = SqlitePrefStore::open(file);
  if (opened.store) return std::move(opened.store);
  return play_without_saving("fresh preference file " + file.string() + " cannot be created (" +
                             opened.problem + ")");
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
