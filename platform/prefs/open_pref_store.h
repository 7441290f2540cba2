#pragma once
// Finding the game's preference file and opening it without ever stopping play.
// A file SQLite finds damaged (not a database, corrupt, failing its integrity check, without the game's
// table) is renamed to `prefs.sqlite3.corrupt-<UTC time>` with its -wal, -shm and -journal files, and a
// fresh store takes its place; a later version's extra tables and columns are no damage and stay as they
// are. A file that cannot be used for now (another program's lock, a full disk, no right to read it, an
// I/O error) is left where it is: the game plays on its values when they can be read, else on the
// defaults, and keeps trying to open it (see `RetryingPrefStore`). A store that cannot be written (a
// read-only file, one in a folder that cannot be written, or in a folder whose lock cannot be taken) is
// loaded read-only: the saved values play, changes last the run. A folder that cannot be written and
// holds no store, or a store or journal that is a symbolic link, a FIFO, a device or a folder (never
// followed, opened or moved), gives an in-memory store. Each of these is reported on the debug log and as
// one line on stderr, and every store but a saving one says `saving()` false. It deletes no file but the
// temporary ones of a store creation cut short. It does not keep a second game off the folder: the caller
// holds a `DataFolderLock` first.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/pref_store.h"

namespace sky {

// `<folder>/prefs.sqlite3`, the folder created when missing; never null. With `unlocked_because` (why the
// folder's lock could not be taken) the store is only read, so that no other game's values are overwritten.
std::unique_ptr<PrefStore> open_pref_store(const std::filesystem::path& folder,
                                           const std::string& unlocked_because = {});
// $XDG_DATA_HOME/skyduo when that is an absolute path, else ~/.local/share/skyduo.
std::filesystem::path default_data_dir();

}  // namespace sky
