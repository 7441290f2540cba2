#include "platform/prefs/memory_pref_store.h"

namespace sky {

int MemoryPrefStore::get_int(std::string_view key, int default_value) {
  auto found = values_.find(key);
  return found == values_.end() ? default_value : found->second;
}

void MemoryPrefStore::set_int(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
}

}  // namespace sky
