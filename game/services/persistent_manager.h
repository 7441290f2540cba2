#pragma once
// `Manager`: the persistent single instance that carries whatever is placed under it across scene loads;
// a later copy removes its own object. It has no public operations.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

class Manager final : public ComponentOf<Manager> {
 public:
  static inline Ref<Manager> instance{};

  // Single instance: a later copy removes its own object.
  void awake() override;
};

}  // namespace sky
