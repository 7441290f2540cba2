// Any bytes as a scenario file: the parser either takes every line or names the bad one; it never
// crashes, hangs or reads past the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parse = sky::parse_scenario(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parse.error.empty() == false && parse.error.rfind("line ", 0) != 0) __builtin_trap();
  return 0;
}
