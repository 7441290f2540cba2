#include "platform/prefs/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/plain_file.h"

namespace sky {
namespace {

// The lock file could not be made because the folder takes no new files: nothing can be saved there.
bool folder_unwritable(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / "skyduo.lock";
  const std::string name = "lock file " + file.string();
  // A FIFO would block the open, and a link could lead to any file: neither is a lock of ours.
  if (std::string refusal = odd_file_refusal(file); !refusal.empty()) {
    problem_ = name + " cannot be used (" + refusal + ")";
    return;
  }
  // A lock on a file opened for reading holds as well, in a folder where it cannot be made any more.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  const int make_error = errno;
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    const bool there = name_taken(file);
    if (there || !folder_unwritable(make_error))
      problem_ =
          name + " cannot be used (" + std::generic_category().message(there ? errno : make_error) + ")";
    return;
  }
  // flock, unlike fcntl's record locks, also keeps out a second lock taken in the same process.
  int code = 0;
  while ((code = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (code == 0) return;
  held_elsewhere_ = errno == EWOULDBLOCK;
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sky
