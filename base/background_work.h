#pragma once
// How work handed to `std::async` beside the main loop runs on this target: on a thread of its own on
// the desktop; in the browser, which gives the page no threads, on the main loop itself when its result
// is first asked for (`std::launch::deferred`). Either way the caller's `get()` returns the same result.
#include <future>

namespace sky {

std::launch background_launch();

}  // namespace sky
