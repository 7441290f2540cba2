/*
 * Decides whether a name refers to a button and whether it takes taps; a button without an
 * operation matches no name.
 */
#include "platform/ui/button.h"

namespace sky {

bool Button::bound_to(std::string_view op) const {
  if (operation.empty()) return false;
  if (op == operation) return true;
  // The length is tested first, which keeps the index of the dot in range.
  return op.size() == class_name.size() + 1 + operation.size() && op.starts_with(class_name) &&
         op[class_name.size()] == '.' && op.ends_with(operation);
}

bool Button::accepts_taps() const {
  return interactable && enabled() && game_object().active_in_hierarchy();
}

}  // namespace sky
