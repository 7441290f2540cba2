#pragma once
// A preference store whose saving a test switches off and on, standing for a disk that fills up and is
// freed again (or a store that cannot be opened, then can): the game sees only what `saving()` says, and
// the values keep to memory throughout.
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/pref_store.h"

namespace sky::test {

class FailingPrefStore final : public PrefStore {
 public:
  std::optional<int> find(std::string_view key) override { return values_.find(key); }
  void set_int(std::string_view key, int value) override { values_.set_int(key, value); }
  void set_ints(std::span<const PrefWrite> writes) override { values_.set_ints(writes); }
  using PrefStore::set_ints;
  bool saving() const override { return saves; }

  bool saves = true;

 private:
  MemoryPrefStore values_;
};

}  // namespace sky::test
