#pragma once
// Whether the store's files, as SQLite leaves them, are in durable storage. On the desktop they are (the
// folder is on disk). In the browser they live in memory and the page writes them back to IndexedDB
// (app/web/pre/store.js): false while that write-back fails (a full disk, the site's data cleared) or when
// the stored files could not be read, so that the game tells the player progress is not being saved.
// It does not write anything itself, nor say why (the page's console line does).
namespace sky {

bool store_files_saved();

}  // namespace sky
