/*
 * Stores local transforms and derives world values by walking up the parents on each call, so
 * nothing goes stale when an ancestor moves, at a cost that grows with depth. Changes to the name,
 * active switch, parent or components are also passed to the world, which keeps its own records in
 * step.
 */
#include "engine/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/world.h"

namespace sky {

GameObject::GameObject(World& world, ObjectId id, ObjectDesc desc)
    : world_(&world),
      id_(id),
      name_(std::move(desc.name)),
      tag_(std::move(desc.tag)),
      active_self_(desc.active),
      local_position_(desc.position),
      local_rotation_(desc.rotation),
      local_scale_(desc.scale) {}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
  // The index entry is taken out while name_ still holds the old name, then made again under the
  // new one.
  world_->unindex_name(*this);
  name_ = std::move(name);
  world_->index_name(*this);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active || removed_) return;
  // Saved before the switch changes, so the world can compare the effective state before and
  // after.
  const bool was_active = active_in_hierarchy_;
  active_self_ = active;
  world_->activation_changed(*this, was_active);
}

void GameObject::refresh_active_in_hierarchy() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children.
  active_in_hierarchy_ = !removed_ && active_self_ && (!parent_ || parent_->active_in_hierarchy_);
}

GameObject* GameObject::child_named(std::string_view name) const {
  // The browser's standard library has no std::ranges::find yet.
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [name](const GameObject* c) { return c->name() == name; });
  return found == children_.end() ? nullptr : *found;
}

void GameObject::set_parent(GameObject* parent) {
  if (parent != parent_ && !removed_) world_->reparent(*this, parent);
}

glm::mat4 GameObject::world_matrix() const {
  // Scale applies first, then rotation, then translation: unrotated, x = 1 with scale 2 and
  // position 3 gives 5.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                    glm::scale(glm::mat4(1.0f), local_scale_);
  return parent_ ? parent_->world_matrix() * local : local;
}

glm::vec3 GameObject::position() const {
  return parent_ ? glm::vec3(parent_->world_matrix() * glm::vec4(local_position_, 1.0f)) : local_position_;
}

void GameObject::set_position(const glm::vec3& world_position) {
  // Undoes the parent's transform: under an unrotated parent at x = 10 with scale 2, world x = 14
  // is stored as 2.
  local_position_ = parent_
                        ? glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(world_position, 1.0f))
                        : world_position;
}

glm::quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void GameObject::set_rotation(const glm::quat& world_rotation) {
  local_rotation_ = parent_ ? glm::inverse(parent_->rotation()) * world_rotation : world_rotation;
}

void GameObject::rotate(const glm::vec3& euler_degrees) {
  local_rotation_ = local_rotation_ * glm::quat(glm::radians(euler_degrees));
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  // The owner is set before the world is told, because the component's world() goes through it.
  component->object_ = this;
  components_.push_back(std::move(component));
  Component& added = *components_.back();
  world_->component_attached(added);
  return added;
}

}  // namespace sky
