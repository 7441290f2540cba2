#pragma once
// The C++20 coroutine library under one name, `sky::coro`, for both targets: the standard header where
// the library has it (libstdc++ on the desktop), the experimental one of libc++ 13 in the browser build.
// It only names the library; the language feature is the same on both.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sky::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sky::coro
#else
#include <experimental/coroutine>
namespace sky::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sky::coro
#endif
