#pragma once
// A real, small file system for one test: a tmpfs of a few hundred KiB mounted on a folder of the test's
// own, so "the disk is full" is the kernel's ENOSPC and not a stand-in. Filling leaves exactly the space
// asked for; freeing gives it all back. Mounting needs root (CAP_SYS_ADMIN), which CI has and a
// developer's unprivileged run may not: `unavailable()` then says why, for the test to skip with.
// It unmounts (lazily, so an open file cannot keep it) and removes its folder at the end.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace sky::test {

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& folder, int kib) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0)
      unavailable_ = "cannot mount a " + std::to_string(kib) + " KiB tmpfs on " + folder_.string() + " (" +
                     std::strerror(errno) + "); this check needs root, as CI runs it";
  }
  ~SmallDisk() {
    if (unavailable_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& folder() const { return folder_; }

  long free_bytes() const {
    struct statvfs info {};
    ::statvfs(folder_.c_str(), &info);
    return static_cast<long>(info.f_bavail * info.f_frsize);
  }
  // Takes up all but `bytes` of the free space (whole pages) with a filler file; 0 fills the disk.
  void leave_free(long bytes) {
    const int fd = ::open(filler_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string page(4096, 'x');
    for (long to_fill = free_bytes() - bytes; to_fill > 0; to_fill -= 4096)
      if (::write(fd, page.data(), page.size()) <= 0) break;
    ::close(fd);
  }
  // Gives the filler's space back.
  void free_up() { std::filesystem::remove(filler_path()); }
  // Mounts it again read-only, as a read-only medium or a locked-down system would be.
  bool make_read_only() {
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::filesystem::path filler_path() const { return folder_ / "filler"; }

  std::filesystem::path folder_;
  std::string unavailable_;
};

}  // namespace sky::test
