/*
 * Claims the single-instance slot as the object wakes.
 */
#include "game/services/persistent_manager.h"

#include "engine/single_instance.h"

namespace sky {

void Manager::awake() {
  claim_single_instance(*this, instance);
}

}  // namespace sky
