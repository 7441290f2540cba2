#pragma once
// Timed sequences as C++20 coroutines: a component starts a `Routine` and the routine suspends with
// `co_await wait_seconds(t)`. The world resumes it once game time has run t seconds on (a wait shorter
// than a frame resumes on the next frame). A routine ends, without its remaining steps, when its
// component's object is deactivated or removed.
// It does not nest (a routine cannot await another routine) and waits only on game time.
#include <cstdint>
#include <exception>
#include <utility>
#include "engine/coroutine.h"

namespace sky {

class World;

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    double wake_at = 0.0;
    uint64_t suspended_frame = 0;  // a wait never ends in the frame it began

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
  return WaitSeconds{seconds};
}

}  // namespace sky
