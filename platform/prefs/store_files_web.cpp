#include <emscripten.h>

#include "platform/prefs/store_files.h"

// The page keeps `Module.skyduoStoreSaving` false from a write-back that failed until one lands.
namespace sky {
namespace {

// clang-format off
EM_JS(int, page_store_saving, (), { return Module.skyduoStoreSaving === false ? 0 : 1; });
// clang-format on

}  // namespace

bool store_files_saved() {
  return page_store_saving() != 0;
}

}  // namespace sky
