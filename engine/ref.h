#pragma once
// Handles to objects and components that may be removed: an index plus a generation into the world's
// slot table. A handle reads empty once its object is removed by code or by a scene load.
// It does not keep anything alive and is not thread-safe (everything runs on the main thread).
#include <cstdint>

namespace sky {

class World;
class GameObject;

struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target);  // NOLINT: implicit, so a held pointer converts where a handle is stored

  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

 private:
  World* world_ = nullptr;
  ObjectId id_;
  T* target_ = nullptr;
};

}  // namespace sky
