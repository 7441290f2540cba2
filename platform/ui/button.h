#pragma once
// `Button`: makes its rectangle tappable. A tap that starts and ends on it calls its bound operation, once,
// after the `Ui`'s click hook (the click sound). While a finger holds it, it squashes a little; when it is
// not interactable it and its children are drawn dimmed and taps on it do nothing (nor reach what is behind).
// The bound operation is known by the game's own names, so automation can press it: the operation
// ("Start_Button") and the class that owns it ("StartCanvasButtonScript").
// It does not draw anything itself: an `Image` on the same object gives it its look.
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/world.h"

namespace sky {

struct ButtonDesc {
  bool interactable = true;
  std::string operation{};   // as the game spells it
  std::string class_name{};  // the class whose operation it is
  std::function<void()> on_click{};
};

class Button final : public ComponentOf<Button> {
 public:
  explicit Button(ButtonDesc desc = {})
      : interactable(desc.interactable),
        operation(std::move(desc.operation)),
        class_name(std::move(desc.class_name)),
        on_click(std::move(desc.on_click)) {}

  bool interactable;
  std::string operation;
  std::string class_name;
  std::function<void()> on_click;

  // Bound to `op`, given as the operation alone or qualified by its class ("Class.Operation").
  bool bound_to(std::string_view op) const;
  // Taps reach it: interactable, the component enabled and its object active in the hierarchy.
  bool accepts_taps() const;
  // Calls the bound operation, if any.
  void click() const {
    if (on_click) on_click();
  }

 private:
  friend class Ui;
  float press_ = 0.0f;  // 0 at rest, 1 fully squashed
  bool held_ = false;
  bool squeezing_ = false;  // a press under way goes all the way in, however short the tap
};

// An operation of a component as a button's callable; it does nothing once the component is gone.
template <class T>
std::function<void()> bind_operation(T& target, void (T::*operation)()) {
  return [ref = Ref<T>(&target), operation] {
    if (T* t = ref.get()) (t->*operation)();
  };
}

}  // namespace sky
