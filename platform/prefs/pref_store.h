#pragma once
// The preference store: signed 32-bit integers kept by string key across launches of the game.
// A write is visible to every following read at once; when it reaches durable storage is the backend's
// business, and a backend that cannot write at once keeps it for `retry_pending`, which the game loop
// calls once a frame. It does not delete keys, store other types or report errors to the game beyond
// whether what it writes is being saved at all, which the game tells the player; the game always reads
// with a default, and only the automation asks whether a key was ever written. Keys are case-sensitive and
// used exactly as given. Several keys can be written together:
// durable storage then holds all of them or none, never some without the others.
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace sky {

struct PrefWrite {
  std::string_view key;
  int value;
};

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // The stored value, or nothing when the key was never written.
  virtual std::optional<int> find(std::string_view key) = 0;
  // The stored value, or `default_value` when the key was never written.
  int get_int(std::string_view key, int default_value) { return find(key).value_or(default_value); }
  // The stored value, or 0 when the key was never written.
  int get_int(std::string_view key) { return get_int(key, 0); }
  // Stores `value` under `key`, replacing any earlier value.
  virtual void set_int(std::string_view key, int value) = 0;
  // Stores every write at once, in one transaction: a kill leaves all of them or none.
  virtual void set_ints(std::span<const PrefWrite> writes) = 0;
  void set_ints(std::initializer_list<PrefWrite> writes) {
    set_ints(std::span(writes.begin(), writes.size()));
  }
  // Tries again to store the writes that could not be stored when they were made; cheap when there are
  // none, and it never waits for the disk.
  virtual void retry_pending() {}
  // Whether written values are reaching durable storage; false while they live only in memory (the store
  // cannot be opened, written or saved back, or is read-only), so that a game ended now would lose them.
  virtual bool saving() const = 0;
};

}  // namespace sky
