// Any bytes as a level file: a level either loads or is refused with messages naming the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/level_file/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sky::parse_level(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  return 0;
}
