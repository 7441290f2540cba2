/*
 * Sends every line through one spdlog logger to three sinks: a memory buffer, a file and stderr.
 * The logger and its sinks live in a single object built on first use, which the free functions
 * reach through `the_log()`. The file sink drops lines until `log_to_file` hands it a descriptor,
 * so earlier lines reach only the buffer and, level permitting, stderr. Echo and verbose settings
 * change the stderr sink's level alone.
 */
#include "base/log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>

#include "base/plain_file.h"

namespace sky {
namespace {

constexpr size_t k_kept_lines = 1000;
constexpr off_t k_file_bytes_before_rename = off_t{1} << 20;
constexpr off_t k_file_bytes_a_run = off_t{4} << 20;
constexpr std::string_view k_file_full = "log: the file is full for this run; later lines are not kept\n";

class BufferSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Called from outside spdlog's logging path, so it takes the base class's mutex itself;
  // `sink_it_` already runs under it.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(lines_.begin(), lines_.end());
    lines_.clear();
    return out;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Copies the bare message, without time or level, because the payload is only a view valid
    // during this call.
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
    if (lines_.size() > k_kept_lines) lines_.pop_front();
  }
  void flush_() override {}

 private:
  std::deque<std::string> lines_;
};

// Each line is written as it comes, so a crash or a kill keeps every line before it.
class FileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  ~FileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  // Takes ownership of `fd`, closes the one held before and starts a new byte allowance.
  void open(int fd) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    written_ = 0;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (fd_ < 0) return;
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // Keeps room for the closing notice, so the run's total stays within 4 MiB: with that notice
    // at 61 bytes, a 100-byte line still fits when `written_` is 4,194,143, but not one byte
    // later. Bytes left by earlier runs are not counted.
    if (written_ + static_cast<off_t>(line.size() + k_file_full.size()) > k_file_bytes_a_run) {
      write_all(k_file_full);
      ::close(fd_);
      fd_ = -1;
      return;
    }
    write_all({line.data(), line.size()});
  }
  void flush_() override {}

 private:
  void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return;  // a full disk loses the line, not the game
      written_ += done;
      bytes.remove_prefix(static_cast<size_t>(done));
    }
  }

  int fd_ = -1;
  off_t written_ = 0;
};

bool verbose_by_environment() {
  const char* value = std::getenv("SKYDUO_VERBOSE");
  // Only the exact text "0" turns it off; "00" or "false" turns it on.
  return value && *value && std::string_view(value) != "0";
}

struct Log {
  std::shared_ptr<BufferSink> buffer = std::make_shared<BufferSink>();
  std::shared_ptr<FileSink> file = std::make_shared<FileSink>();
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> echo =
      std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::logger> logger;
  bool echo_on = true;
  bool verbose = verbose_by_environment();

  Log() {
    echo->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
    logger = std::make_shared<spdlog::logger>("skyduo", spdlog::sinks_init_list{buffer, file, echo});
    // spdlog's default level, info, would drop debug lines before any sink saw them.
    logger->set_level(spdlog::level::debug);
    apply_echo_level();
  }
  void apply_echo_level() {
    // Echo off wins over verbose.
    echo->set_level(!echo_on ? spdlog::level::off : verbose ? spdlog::level::debug : spdlog::level::warn);
  }
};

Log& the_log() {
  static Log log;
  return log;
}

}  // namespace

void log_debug(std::string_view line) {
  // The line goes in as an argument, so braces in it are not read as format fields.
  the_log().logger->debug("{}", line);
}

void log_warning(std::string_view line) {
  the_log().logger->warn("{}", line);
}

std::vector<std::string> take_log_lines() {
  return the_log().buffer->take();
}

void set_log_echo(bool echo) {
  Log& log = the_log();
  log.echo_on = echo;
  log.apply_echo_level();
}

void set_log_verbose(bool verbose) {
  Log& log = the_log();
  log.verbose = verbose;
  log.apply_echo_level();
}

bool log_to_file(const std::filesystem::path& path, std::string& error) {
  if (const std::string kind = odd_file_kind(path); !kind.empty()) {
    error = path.string() + " is " + kind + "; the log is not written there";
    return false;
  }
  struct stat info {};
  // Size is checked only here, so a file just under 1 MiB is appended to and can end the run near
  // 5 MiB.
  if (::lstat(path.c_str(), &info) == 0 && info.st_size >= k_file_bytes_before_rename) {
    std::filesystem::path older = path;
    older += ".1";
    // Only a regular file (or nothing) stands in the way: the rename never moves a link's target.
    if (odd_file_kind(older).empty()) ::rename(path.c_str(), older.c_str());
  }
  // Without following links and without blocking, should something else take the name after the check.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = "cannot write " + path.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = path.string() + " is not a regular file; the log is not written there";
    return false;
  }
  the_log().file->open(fd);
  return true;
}

}  // namespace sky
