#pragma once
// A preference store whose file could not be opened at the start (another program holds it locked, the
// disk is full, the player may not read it): play goes on with values in memory (the file's own when they
// could at least be read, else the defaults), `retry_pending` tries to open the file again about once a
// second and once more when the store is closed, and from the first open that can save on, every call
// goes to the opened store. What was written meanwhile is then stored over it, in one transaction: every key
// when the file's values were read at the start; otherwise only keys the file does not hold, because values
// that grew from the defaults must never replace the player's. `saving()` is false until then. It does not
// open anything itself: `open` does, and says what it found.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/prefs/pref_store.h"

namespace sky {

// Calls of `retry_pending` between two tries at opening the file: about a second of frames.
inline constexpr int k_pref_open_retry_calls = 60;

struct RetryingPrefStoreDesc {
  // A store that saves, or null while the file still cannot be used.
  std::function<std::unique_ptr<PrefStore>()> open;
  // What plays meanwhile: the file's values read without writing, or an empty store.
  std::unique_ptr<PrefStore> meanwhile;
  // `meanwhile` holds the file's values, so what the game writes over them is the player's latest.
  bool holds_saved_values = false;
};

class RetryingPrefStore final : public PrefStore {
 public:
  explicit RetryingPrefStore(RetryingPrefStoreDesc desc);
  ~RetryingPrefStore() override;

  std::optional<int> find(std::string_view key) override;
  void set_int(std::string_view key, int value) override;
  void set_ints(std::span<const PrefWrite> writes) override;
  using PrefStore::set_ints;
  void retry_pending() override;
  bool saving() const override;

  // The file has been opened and takes every call.
  bool opened() const { return opened_ != nullptr; }

 private:
  void try_to_open();

  std::function<std::unique_ptr<PrefStore>()> open_;
  std::unique_ptr<PrefStore> meanwhile_;
  bool holds_saved_values_;
  std::set<std::string, std::less<>> written_;
  std::unique_ptr<PrefStore> opened_;
  int calls_ = 0;
};

}  // namespace sky
