#include "base/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace sky {
namespace {

namespace fs = std::filesystem;

std::string system_reason(int code) {
  return std::generic_category().message(code);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string too_big(uintmax_t size, size_t max_bytes, std::string_view kind) {
  return "is " + std::to_string(size) + " bytes; a " + std::string(kind) + " holds at most " +
         std::to_string(max_bytes);
}

// Empty when a file of this kind may be read.
std::string refusal(const struct stat& info, size_t max_bytes, std::string_view kind) {
  if (!S_ISREG(info.st_mode))
    return "is " + std::string(kind_of(info.st_mode)) + ", not a " + std::string(kind);
  if (static_cast<uintmax_t>(info.st_size) > max_bytes) return too_big(info.st_size, max_bytes, kind);
  return {};
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A name no one else uses in the target's folder: O_EXCL refuses any that exists, a planted link
// included, and the next number is tried.
int create_temporary(const fs::path& target, fs::path& temporary) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::optional<std::string> read_plain_file(const fs::path& path, size_t max_bytes, std::string_view kind,
                                           std::string& error) {
  struct stat info {};
  // Checked before the open: opening a FIFO waits for a writer, and opening a device can act on it.
  if (::stat(path.c_str(), &info) != 0) {
    error = system_reason(errno);
    return std::nullopt;
  }
  if (error = refusal(info, max_bytes, kind); !error.empty()) return std::nullopt;
  // Non-blocking, so a FIFO put in its place after the check cannot hold the open either.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
    error = system_reason(errno);
    return std::nullopt;
  }
  if (error = refusal(info, max_bytes, kind); !error.empty()) return std::nullopt;

  std::string text;
  text.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = system_reason(errno);
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<size_t>(got));
    // A file still growing is refused at the limit rather than read to its end.
    if (text.size() > max_bytes) {
      error = too_big(text.size(), max_bytes, kind);
      return std::nullopt;
    }
  }
}

bool replace_plain_file(const fs::path& path, std::string_view bytes, std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = "cannot write " + path.string() + ": " + why;
    return false;
  };
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode))
      return fail("it is " + std::string(kind_of(info.st_mode)) + ", not a regular file");
  } else if (errno != ENOENT) {
    return fail(system_reason(errno));
  }

  fs::path temporary;
  Descriptor file{create_temporary(path, temporary)};
  if (file.fd < 0) return fail(system_reason(errno));
  int code = 0;
  if (!write_all(file.fd, bytes) || ::fsync(file.fd) != 0) code = errno ? errno : EIO;
  if (::close(std::exchange(file.fd, -1)) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temporary.c_str());
    return fail(system_reason(code));
  }
  // The rename reaches the disk with the folder's own sync; a folder that cannot be synced still holds
  // the finished file, so that is not a failure.
  Descriptor folder{::open(temporary.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
  return true;
}

bool name_taken(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string odd_file_kind(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return kind_of(info.st_mode);
}

std::string odd_file_refusal(const fs::path& path) {
  const std::string kind = odd_file_kind(path);
  if (kind.empty()) return {};
  if (kind == "a symbolic link") return "it is a symbolic link, which the game does not follow";
  return "it is " + kind + ", not a regular file";
}

}  // namespace sky
