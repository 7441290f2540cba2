#pragma once
// The preference store: signed 32-bit integers kept by string key across launches of the game.
// A write is visible to every following read at once; when it reaches durable storage is the backend's
// business. It does not delete keys, test for keys, store other types or report errors to the game.
// Keys are case-sensitive and used exactly as given.
#include <string_view>

namespace sky {

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // The stored value, or `default_value` when the key was never written.
  virtual int get_int(std::string_view key, int default_value) = 0;
  // The stored value, or 0 when the key was never written.
  int get_int(std::string_view key) { return get_int(key, 0); }
  // Stores `value` under `key`, replacing any earlier value.
  virtual void set_int(std::string_view key, int value) = 0;
};

}  // namespace sky
