#include "platform/prefs/retrying_pref_store.h"

#include <vector>

namespace sky {

RetryingPrefStore::RetryingPrefStore(RetryingPrefStoreDesc desc)
    : open_(std::move(desc.open)),
      meanwhile_(std::move(desc.meanwhile)),
      holds_saved_values_(desc.holds_saved_values) {}

// A game that ends before the next try still gets its last chance to save.
RetryingPrefStore::~RetryingPrefStore() {
  if (!opened_) try_to_open();
}

std::optional<int> RetryingPrefStore::find(std::string_view key) {
  return opened_ ? opened_->find(key) : meanwhile_->find(key);
}

void RetryingPrefStore::set_int(std::string_view key, int value) {
  if (opened_) return opened_->set_int(key, value);
  meanwhile_->set_int(key, value);
  written_.emplace(key);
}

void RetryingPrefStore::set_ints(std::span<const PrefWrite> writes) {
  if (opened_) return opened_->set_ints(writes);
  meanwhile_->set_ints(writes);
  for (const PrefWrite& write : writes) written_.emplace(write.key);
}

void RetryingPrefStore::retry_pending() {
  if (opened_) return opened_->retry_pending();
  if (++calls_ % k_pref_open_retry_calls == 0) try_to_open();
}

bool RetryingPrefStore::saving() const {
  return opened_ && opened_->saving();
}

void RetryingPrefStore::try_to_open() {
  std::unique_ptr<PrefStore> store = open_();
  if (!store) return;
  // In one transaction, so that a purchase made meanwhile never lands as its price without its item.
  std::vector<PrefWrite> catch_up;
  for (const std::string& key : written_)
    if (holds_saved_values_ || !store->find(key)) catch_up.push_back({key, *meanwhile_->find(key)});
  if (!catch_up.empty()) store->set_ints(catch_up);
  opened_ = std::move(store);
  meanwhile_.reset();
  written_.clear();
}

}  // namespace sky
