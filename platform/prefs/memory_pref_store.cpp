/*
 * Serves reads and writes from one map; batches pass through the single-key write.
 */
#include "platform/prefs/memory_pref_store.h"

namespace sky {

std::optional<int> MemoryPrefStore::find(std::string_view key) {
  auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : std::optional<int>(found->second);
}

void MemoryPrefStore::set_int(std::string_view key, int value) {
  // The map keeps its own copy of the key, so the caller's view may end after the call.
  values_.insert_or_assign(std::string(key), value);
}

void MemoryPrefStore::set_ints(std::span<const PrefWrite> writes) {
  // Applied in order, so a key listed twice keeps its later value.
  for (const PrefWrite& write : writes) set_int(write.key, write.value);
}

}  // namespace sky
