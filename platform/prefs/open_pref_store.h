#pragma once
// Finding the game's preference file and opening it without ever stopping play.
// A file that is not a usable store (unopenable, not a database, failing its integrity check, holding
// another program's tables) is renamed to `prefs.sqlite3.corrupt-<UTC time>` with its -wal, -shm and
// -journal files, and a fresh store takes its place. A store that cannot be written (a read-only file, or
// one in a folder that cannot be written) is loaded read-only: the saved values play, changes last the
// run. A folder that cannot be written and holds no store, or a store that is a symbolic link, a FIFO, a
// device or a folder (never followed, opened or moved), gives an in-memory store. Each of these is reported
// on the debug log and as one line on stderr. It deletes no file but the temporary ones of a store creation
// cut short. It does not keep a second game off the folder: the caller holds a `DataFolderLock` first.
#include <filesystem>
#include <memory>

#include "platform/prefs/pref_store.h"

namespace sky {

// `<folder>/prefs.sqlite3`, the folder created when missing; never null.
std::unique_ptr<PrefStore> open_pref_store(const std::filesystem::path& folder);
// $XDG_DATA_HOME/skyduo when that is an absolute path, else ~/.local/share/skyduo.
std::filesystem::path default_data_dir();

}  // namespace sky
