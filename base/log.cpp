/*
 * Sends each line through one spdlog logger to two sinks, a bounded in-memory queue and coloured
 * stderr. Both sinks belong to one process-wide object built on first use, so draining the queue
 * or silencing stderr leaves the other untouched.
 */
#include "base/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <memory>
#include <mutex>

namespace sky {
namespace {

constexpr size_t k_kept_lines = 1000;

class BufferSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> take() {
    // The base sink holds this same mutex while it calls sink_it_, so a drain cannot interleave
    // with a line logged on another thread.
    std::lock_guard lock(mutex_);
    std::vector<std::string> out(lines_.begin(), lines_.end());
    lines_.clear();
    return out;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
    if (lines_.size() > k_kept_lines) lines_.pop_front();
  }
  void flush_() override {}

 private:
  std::deque<std::string> lines_;
};

struct Log {
  std::shared_ptr<BufferSink> buffer = std::make_shared<BufferSink>();
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> echo =
      std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::logger> logger;

  Log() {
    echo->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    logger = std::make_shared<spdlog::logger>("skyduo", spdlog::sinks_init_list{buffer, echo});
    logger->set_level(spdlog::level::debug);
  }
};

Log& the_log() {
  static Log log;
  return log;
}

}  // namespace

void log_debug(std::string_view line) {
  // The line is passed as an argument, not as the format string, so braces inside it are printed
  // as they are.
  the_log().logger->debug("{}", line);
}

void log_warning(std::string_view line) {
  the_log().logger->warn("{}", line);
}

std::vector<std::string> take_log_lines() {
  return the_log().buffer->take();
}

void set_log_echo(bool echo) {
  the_log().echo->set_level(echo ? spdlog::level::trace : spdlog::level::off);
}

}  // namespace sky
