#pragma once
// A world object: name, tag, its own active switch, a parent and ordered children, a transform (local
// position, rotation, scale; world values derived through the parents) and its components.
// Objects are made, found and removed through the `World`; an object never outlives its world.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace sky {

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  GameObject* parent = nullptr;
  glm::vec3 position{0.0f};  // local, relative to the parent
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

class GameObject final {
 public:
  GameObject(World& world, ObjectId id, ObjectDesc desc);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  bool removed() const { return removed_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // The child at a 0-based position, or null past the end.
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // The first child of exactly that name, active or not, or null; grandchildren are not looked at.
  GameObject* child_named(std::string_view name) const;
  // Reparents and keeps the local transform; null makes the object a root.
  void set_parent(GameObject* parent);

  const glm::vec3& local_position() const { return local_position_; }
  void set_local_position(const glm::vec3& position) { local_position_ = position; }
  const glm::quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const glm::quat& rotation) { local_rotation_ = rotation; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const glm::vec3& scale) { local_scale_ = scale; }

  glm::mat4 world_matrix() const;
  glm::vec3 position() const;
  void set_position(const glm::vec3& world_position);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& world_rotation);
  // Moves by a world-space offset.
  void translate(const glm::vec3& offset) { set_position(position() + offset); }
  // Turns about the object's own axes by Euler angles in degrees.
  void rotate(const glm::vec3& euler_degrees);

  template <class T, class... Args>
  T& add(Args&&... args);
  // The first component of type T (or derived from it), or null.
  template <class T>
  T* get() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;

  Component& attach(std::unique_ptr<Component> component);
  void refresh_active_in_hierarchy();

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_;
  bool active_self_;
  bool active_in_hierarchy_ = false;
  bool removed_ = false;
  bool persistent_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  glm::vec3 local_position_;
  glm::quat local_rotation_;
  glm::vec3 local_scale_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::add(Args&&... args) {
  return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::get() const {
  using Class = std::remove_cv_t<T>;
  if constexpr (std::is_final_v<Class> && std::is_base_of_v<ComponentOf<Class>, Class>) {
    // Nothing derives from a final class, so its tag alone tells; the game looks components up every frame.
    for (const auto& component : components_)
      if (component->type_tag() == &k_component_tag<Class>) return static_cast<T*>(component.get());
  } else {
    for (const auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

}  // namespace sky
