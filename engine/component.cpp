/*
 * Reaches the world through the owning object, so these calls need a component that is already
 * attached.
 */
#include "engine/component.h"

#include "engine/world.h"

namespace sky {

World& Component::world() const {
  return object_->world();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before awake or under an inactive object, only the flag changes and no hook runs.
  if (!awoken_ || !object_->active_in_hierarchy()) return;
  if (enabled)
    on_enable();
  else
    on_disable();
}

bool Component::is_active_and_enabled() const {
  return enabled_ && awoken_ && object_->active_in_hierarchy();
}

void Component::start_routine(Routine routine) {
  world().start_routine(*this, std::move(routine));
}

}  // namespace sky
