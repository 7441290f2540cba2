// Any bytes as an input action set: it is built or refused with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/input_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sky::InputActionAsset::from_json(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
  return 0;
}
