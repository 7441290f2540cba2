#pragma once
// A preference store that lives only as long as the process: the fallback when the data folder cannot
// be written, so play goes on with nothing saved. It does not touch the disk.
#include <map>
#include <string>
#include <string_view>

#include "platform/prefs/pref_store.h"

namespace sky {

class MemoryPrefStore final : public PrefStore {
 public:
  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;
  void set_ints(std::initializer_list<PrefWrite> writes) override;

 private:
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace sky
