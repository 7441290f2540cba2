#pragma once
// Keeps a second running game off a data folder, where each would write its own values over the other's:
// an exclusive lock on `<folder>/skyduo.lock`, held while the object lives and let go by the OS when the
// process ends, killed or not. Taking it never waits.
// A lock file that is a symbolic link, FIFO, device or folder is never followed or opened, and one that
// cannot be opened (another user's) cannot be held: either way `problem` says so, and the game must only
// read the store, since another game may be writing it. A folder that cannot be written, where the lock
// file can be neither made nor opened, is simply not locked: nothing can be saved there.
// It does not keep out programs that ignore the lock.
#include <filesystem>
#include <string>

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
  // Why the lock file cannot be used, for the log and stderr; empty when the lock is held, held
  // elsewhere, or the folder cannot be written.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
  std::string problem_;
};

}  // namespace sky
