#pragma once
// A preference store that lives only as long as the process: the fallback when nothing can be saved, so
// play goes on (it then says it is not saving), and the store of tests that stand for one that saves. It
// does not touch the disk.
#include <map>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace sky {

struct MemoryPrefStoreDesc {
  bool saving = true;  // what `saving()` answers: false for the fallback
};

class MemoryPrefStore final : public PrefStore {
 public:
  explicit MemoryPrefStore(MemoryPrefStoreDesc desc = {}) : saving_(desc.saving) {}

  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;
  void set_ints(std::span<const PrefWrite> writes) override;
  using PrefStore::set_ints;
  bool saving() const override { return saving_; }

 private:
  std::map<std::string, int, std::less<>> values_;
  bool saving_;
};

}  // namespace sky
