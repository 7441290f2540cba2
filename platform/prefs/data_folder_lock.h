#pragma once
// Keeps a second running game off a data folder, where each would write its own values over the other's:
// an exclusive lock on `<folder>/skyduo.lock`, held while the object lives and let go by the OS when the
// process ends, killed or not. Taking it never waits.
// It does not keep out programs that ignore the lock, and a folder where the lock file can be neither
// made nor opened (a folder that cannot be written) is simply not locked: nothing can be saved there.
#include <filesystem>

namespace sky {

class DataFolderLock final {
 public:
  // Takes the lock, creating the folder when missing.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Another process holds the folder: this one must leave the store alone.
  bool held_elsewhere() const { return held_elsewhere_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};

}  // namespace sky
