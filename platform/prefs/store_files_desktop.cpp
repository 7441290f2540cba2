#include "platform/prefs/store_files.h"

// The desktop's files are on disk once SQLite has written them.
namespace sky {

bool store_files_saved() {
  return true;
}

}  // namespace sky
