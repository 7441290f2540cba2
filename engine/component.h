#pragma once
// The base of every behaviour attached to a world object. The engine calls its steps in this order:
// `awake` when the object first becomes active in the hierarchy, `on_enable`, `start` once before the
// first `update` (a component added during a frame starts in the next), `update` every frame,
// `late_update` after every update, `on_disable`, and the physics callbacks. Operations that buttons
// call take no arguments and return nothing.
// Components derive from `ComponentOf<Self>`, which gives the copy that template copies use.
#include <memory>
#include <type_traits>

#include "engine/routine.h"

namespace sky {

class GameObject;
class World;

// One per component class; its address names the class, so a lookup of a final class compares one
// pointer where a dynamic_cast would walk type information (and compare type names) per component.
template <class T>
inline constexpr char k_component_tag = 0;

class Component {
 public:
  Component() = default;
  // A copy takes the settings and the enabled switch, not the owner or the lifecycle state.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual std::unique_ptr<Component> clone() const = 0;
  // The tag of the concrete class (`k_component_tag<Self>`).
  const void* type_tag() const { return type_tag_; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_collision_enter(GameObject& /*other*/) {}
  virtual void on_trigger_enter(GameObject& /*other*/) {}

  GameObject& game_object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy: the engine calls its per-frame steps.
  bool is_active_and_enabled() const;

  // Runs the routine at once up to its first wait; the world resumes it from then on.
  void start_routine(Routine routine);

 protected:
  const void* type_tag_ = nullptr;  // ComponentOf<Self> sets it
  // Whether the class has its own `update` / `late_update`: the world walks only those every frame.
  bool has_update_ = true;
  bool has_late_update_ = true;

 private:
  friend class GameObject;
  friend class World;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
};

template <class Self>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  ComponentOf() { describe(); }
  ComponentOf(const ComponentOf& other) : Component(other) { describe(); }

 private:
  void describe() {
    type_tag_ = &k_component_tag<Self>;
    // A class that declares no step of its own names the base's, whose pointer has the base's type.
    has_update_ = !std::is_same_v<decltype(&Self::update), void (Component::*)()>;
    has_late_update_ = !std::is_same_v<decltype(&Self::late_update), void (Component::*)()>;
  }
};

}  // namespace sky
