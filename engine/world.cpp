/*
 * Keeps objects in slots with a generation count and takes them through waking, updating and
 * removal. A removed object leaves its slot at once but stays in `graveyard_` until
 * `flush_removed`, so a walk in progress can still read it. While `building_` is above zero, new
 * objects gather unwoken in `built_`, and the outermost `end_building` wakes them together.
 * Component callbacks can create, remove or switch objects in the middle of a walk, so the walks
 * use indices, counts fixed beforehand and repeated state checks.
 */
#include "engine/world.h"

#include <algorithm>

#include "base/log.h"

namespace sky {

// The wake time is absolute game time: a wait of 0.5 s begun at 2.0 stores 2.5. The promise must
// already know its world, which `start_routine` sets before the first resume.
void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  auto& promise = handle.promise();
  promise.wake_at = promise.world->time_ + seconds;
  promise.suspended_frame = promise.world->frame_count_;
}

World::World(Services services) : services_(services) {}

World::~World() {
  // An ended entry has had its coroutine destroyed already, so a second destroy would free it
  // twice. Suspended routines go before the components, which their locals may still refer to.
  for (auto& entry : routines_)
    if (!entry.ended) entry.handle.destroy();
  routines_.clear();
  // Every handle reads empty before any component is destroyed, so destructors never see a half world.
  for (auto& slot : slots_) {
    if (!slot.object) continue;
    slot.object->removed_ = true;
    ++slot.generation;
    graveyard_.push_back(std::move(slot.object));
  }
  // These lists hold raw pointers into the graveyard's objects, so they are emptied before the
  // objects are freed.
  updating_.clear();
  late_updating_.clear();
  pending_start_.clear();
  graveyard_.clear();
}

// --- objects

GameObject& World::create(ObjectDesc desc) {
  uint32_t index;
  if (free_slots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    // A reused slot keeps the generation that removal raised, so ids of its former object do not
    // match the new one.
    index = free_slots_.back();
    free_slots_.pop_back();
  }
  Slot& slot = slots_[index];
  // Read now, because `desc` is moved into the object on the next line.
  GameObject* parent = desc.parent;
  slot.object = std::make_unique<GameObject>(*this, ObjectId{index, slot.generation}, std::move(desc));
  GameObject& object = *slot.object;
  object.parent_ = parent;
  if (parent)
    parent->children_.push_back(&object);
  else
    roots_.push_back(&object);
  object.refresh_active_in_hierarchy();
  index_name(object);
  ++live_objects_;
  if (building_ > 0) built_.push_back(&object);
  return object;
}

GameObject& World::instantiate(const GameObject& original, const glm::vec3& position) {
  // Holds back every `awake` until the whole tree is copied and placed; otherwise a component
  // could wake at the template's position or before its children exist.
  ++building_;
  GameObject& copy = copy_tree(original, nullptr);
  copy.set_local_position(position);
  copy.set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  end_building();
  return copy;
}

GameObject& World::copy_tree(const GameObject& original, GameObject* parent) {
  GameObject& copy = create(ObjectDesc{.name = original.name_,
                                       .tag = original.tag_,
                                       .active = original.active_self_,
                                       .parent = parent,
                                       .position = original.local_position_,
                                       .rotation = original.local_rotation_,
                                       .scale = original.local_scale_});
  for (const auto& component : original.components_) copy.attach(component->clone());
  // The children list can grow while copying when an object is copied into its own subtree.
  const std::vector<GameObject*> children = original.children_;
  for (GameObject* child : children) copy_tree(*child, &copy);
  return copy;
}

// Works in two passes over a snapshot of the subtree. The first takes every object out of lookups
// and handles, the second runs `on_disable` and ends routines, so a callback cannot find a
// half-removed tree. Removing an object twice does nothing.
void World::destroy(GameObject& object) {
  if (object.removed_) return;
  std::vector<std::pair<GameObject*, bool>> subtree;  // object, was active
  auto collect = [&](auto& self, GameObject& node) -> void {
    subtree.emplace_back(&node, node.active_in_hierarchy_);
    for (GameObject* child : node.children_) self(self, *child);
  };
  collect(collect, object);

  for (auto [node, was_active] : subtree) {
    node->removed_ = true;
    node->active_in_hierarchy_ = false;
    unindex_name(*node);
    Slot& slot = slots_[node->id_.index];
    // With generation 1 in the old id and 2 in the slot, `get` returns null for the old id even if
    // the slot is filled again this frame.
    ++slot.generation;
    graveyard_.push_back(std::move(slot.object));
    free_slots_.push_back(node->id_.index);
    --live_objects_;
  }
  for (auto [node, was_active] : subtree) {
    if (was_active)
      for (auto& component : node->components_) run_component_activation(*component, false);
    end_routines(*node);
  }
  // Just the top object is unlinked; the objects below keep their links to each other until they
  // are freed together.
  if (object.parent_)
    std::erase(object.parent_->children_, &object);
  else
    std::erase(roots_, &object);
  object.parent_ = nullptr;
}

// The mark goes on the topmost ancestor, since a scene load looks at roots alone. Marking a child
// therefore keeps its whole tree.
void World::dont_destroy_on_load(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

GameObject* World::find(std::string_view name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return nullptr;
  // Names are appended as objects are created and erased in place, so the earliest created active
  // object wins among duplicates.
  for (GameObject* object : it->second)
    if (object->active_in_hierarchy_) return object;
  return nullptr;
}

GameObject* World::find_any(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() || it->second.empty() ? nullptr : it->second.front();
}

GameObject* World::get(ObjectId id) const {
  if (id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

void World::index_name(GameObject& object) {
  by_name_[object.name_].push_back(&object);
}

void World::unindex_name(GameObject& object) {
  auto it = by_name_.find(object.name_);
  if (it == by_name_.end()) return;
  std::erase(it->second, &object);
  if (it->second.empty()) by_name_.erase(it);
}

// --- lifecycle

void World::component_attached(Component& component) {
  // Inactive components join the lists too; each walk checks their state, so later activation
  // needs no new registration.
  if (component.has_update_) updating_.push_back(&component);
  if (component.has_late_update_) late_updating_.push_back(&component);
  pending_start_.push_back(&component);
  if (component.object_->active_in_hierarchy_) run_component_activation(component, true);
}

// Flags are refreshed through the whole subtree before any callback runs, so callbacks see the
// final state. The caller passes the object's earlier state; each child's is read just before its
// own refresh. Nodes whose state did not change get no callback.
void World::activation_changed(GameObject& object, bool was_active) {
  std::vector<std::pair<GameObject*, bool>> changed;  // object, now active
  auto refresh = [&](auto& self, GameObject& node, bool before) -> void {
    node.refresh_active_in_hierarchy();
    if (node.active_in_hierarchy_ != before) changed.emplace_back(&node, node.active_in_hierarchy_);
    for (GameObject* child : node.children_) self(self, *child, child->active_in_hierarchy_);
  };
  refresh(refresh, object, was_active);

  for (auto [node, now_active] : changed) {
    // A callback earlier in this walk may have changed the node again; the later change has run its own.
    if (node->active_in_hierarchy_ != now_active) continue;
    // An awake step can remove or switch off its own object (a second single instance); the components
    // after it then must not wake.
    for (size_t i = 0; i < node->components_.size() && node->active_in_hierarchy_ == now_active; ++i)
      run_component_activation(*node->components_[i], now_active);
    if (!now_active) end_routines(*node);
  }
}

void World::run_component_activation(Component& component, bool active) {
  GameObject& object = *component.object_;
  if (active) {
    if (building_ > 0) return;  // the scene wakes as a whole once built
    if (!component.awoken_) {
      // Set before the call, so an `awake` that switches its own object off and on does not run a
      // second time.
      component.awoken_ = true;
      component.awake();
    }
    // Checked after `awake`, which may have disabled the component or deactivated its object. A
    // disabled component still wakes but gets no `on_enable`.
    if (component.enabled_ && object.active_in_hierarchy_) component.on_enable();
  } else if (component.awoken_ && component.enabled_) {
    component.on_disable();
  }
}

void World::end_building() {
  // Builds nest: an `instantiate` inside a scene builder takes the count from 1 to 2 and back to
  // 1, and waking is left to the outer build.
  if (--building_ > 0) return;
  // Taken out of the member first, because an `awake` may instantiate objects and so fill and wake
  // a list of its own.
  std::vector<GameObject*> built = std::move(built_);
  built_.clear();
  // An awake step can remove objects of the same build (a second single instance), so each object is
  // checked again before its components wake.
  for (GameObject* object : built) {
    if (object->removed_ || !object->active_in_hierarchy_) continue;
    for (size_t i = 0; i < object->components_.size(); ++i) {
      if (object->removed_ || !object->active_in_hierarchy_) break;
      Component& component = *object->components_[i];
      // An earlier `awake` may have switched this object on and woken it already; without the
      // check it would get `on_enable` twice.
      if (!component.awoken_) run_component_activation(component, true);
    }
  }
}

// --- routines

void World::start_routine(Component& owner, Routine routine) {
  // On this early return the `Routine` parameter destroys its coroutine. None of the body has run,
  // since it starts suspended.
  if (!owner.object_->active_in_hierarchy_) {
    log_warning("a routine of \"" + owner.object_->name_ + "\" was not started: its object is inactive");
    return;
  }
  Routine::Handle handle = routine.release();
  handle.promise().world = this;
  routines_.push_back(RoutineEntry{.owner = &owner, .handle = handle});
  // The first step runs right away, up to the first wait or the end.
  resume(routines_.size() - 1);
}

void World::resume(size_t entry_index) {
  Routine::Handle handle = routines_[entry_index].handle;
  routines_[entry_index].running = true;
  handle.resume();
  // The list may have grown during the step; index again.
  RoutineEntry& entry = routines_[entry_index];
  entry.running = false;
  // A finished coroutine stays suspended at its end, so its frame has to be destroyed here. The
  // same applies when `end_routines` marked the entry during the step.
  if (handle.done() || entry.ended) {
    handle.destroy();
    entry.ended = true;
  }
}

void World::end_routines(const GameObject& object) {
  // Entries are marked and not erased, because `resume` and `resume_routines` hold indices into
  // this list.
  for (auto& entry : routines_) {
    if (entry.ended || entry.owner->object_ != &object) continue;
    entry.ended = true;
    // A routine that ends itself from inside its own step is destroyed once it has suspended.
    if (!entry.running) entry.handle.destroy();
  }
}

void World::resume_routines() {
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    const RoutineEntry& entry = routines_[i];
    if (entry.ended) continue;
    const auto& promise = entry.handle.promise();
    // A zero wait begun in frame 10 fails the frame test until frame 11. The small tolerance keeps
    // rounding in the summed time from delaying a due routine by a frame.
    if (frame_count_ > promise.suspended_frame && time_ + 1e-9 >= promise.wake_at) resume(i);
  }
}

// --- scenes

bool World::load_scene(int index) {
  const SceneLoader* loader = scenes_.find(index);
  std::string error;
  // The loader runs before anything is unloaded, so a refusal leaves both the current scene and an
  // earlier pending request untouched.
  SceneBuilder builder = loader ? (*loader)(error) : SceneBuilder();
  if (!builder) {
    log_warning((loader ? error : "scene " + std::to_string(index) + " is not in the build") +
                "; staying on scene " + std::to_string(scene_index_));
    return false;
  }
  // A second accepted request in the same frame replaces the first.
  pending_scene_ = index;
  pending_builder_ = std::move(builder);
  if (!in_frame_) apply_scene_load();
  return true;
}

void World::apply_scene_load() {
  // The request is cleared before any callback runs, so a load requested during the teardown or
  // build is not overwritten. The index changes here too, so those callbacks read the new scene's.
  const SceneBuilder builder = std::exchange(pending_builder_, {});
  scene_index_ = std::exchange(pending_scene_, -1);
  // Nothing is freed here: outside a frame a load can come from inside a walk (an awake of the scene
  // being woken), whose objects must stay valid until it returns. The end of the frame frees them.
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->persistent_) destroy(*root);
  ++building_;
  builder(*this);
  end_building();
}

// --- frame

void World::frame(double frame_seconds) {
  in_frame_ = true;
  ++frame_count_;
  // A 0.25 s stall counts as 0.1 s and a negative time as zero, for both clocks.
  const double dt = std::clamp(frame_seconds, 0.0, k_max_frame_time);
  platform_time_ += dt;

  for (System* system : systems_) system->poll(*this);

  // Read after polling, so a pause set by an event takes effect in this same frame.
  if (game_paused_) {
    delta_time_ = 0.0f;
  } else {
    delta_time_ = static_cast<float>(dt);
    time_ += dt;
    physics_accumulator_ += dt;
    int steps = 0;
    // A 0.04 s frame runs two steps and carries about 0.0067 s over. The tolerance lets a frame of
    // one sixtieth yield its step despite rounding.
    while (physics_accumulator_ + 1e-6 >= k_fixed_step && steps < k_max_fixed_steps) {
      for (System* system : systems_) system->fixed_step(*this, k_fixed_step);
      physics_accumulator_ -= k_fixed_step;
      ++steps;
    }
    // A stall is not worth replaying: drop what the bounded steps could not cover.
    if (steps == k_max_fixed_steps) physics_accumulator_ = 0.0;
    run_starts_and_updates();
    resume_routines();
    run_late_updates();
  }

  for (System* system : systems_) system->layout(*this);
  for (System* system : systems_) system->render(*this);

  in_frame_ = false;
  // `in_frame_` is already false, so a load requested while the new scene wakes is applied at
  // once. Freeing comes last and so covers the old scene too.
  if (pending_builder_) apply_scene_load();
  flush_removed();
}

void World::run_starts_and_updates() {
  // Components attached by a `start` wait for the next frame. Indexing is needed because they may
  // reallocate the list.
  const size_t due = pending_start_.size();
  for (size_t i = 0; i < due; ++i) {
    Component* component = pending_start_[i];
    if (component->object_->removed_ || component->started_ || !component->is_active_and_enabled()) continue;
    component->started_ = true;
    component->start();
  }
  // Components that are inactive or disabled stay in the list until they can start.
  std::erase_if(pending_start_, [](Component* c) { return c->started_ || c->object_->removed_; });

  const size_t count = updating_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = updating_[i];
    if (component->started_ && !component->object_->removed_ && component->is_active_and_enabled())
      component->update();
  }
}

void World::run_late_updates() {
  const size_t count = late_updating_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = late_updating_[i];
    if (component->started_ && !component->object_->removed_ && component->is_active_and_enabled())
      component->late_update();
  }
}

void World::flush_removed() {
  // Ended routines go first, as their entries point to components about to be freed.
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.ended; });
  auto removed = [](Component* c) { return c->object_->removed_; };
  // Freeing can run destructors that remove more objects; keep going until nothing is left.
  while (!graveyard_.empty()) {
    // The test reads through each component, so the lists must be purged before the objects are
    // freed.
    std::erase_if(updating_, removed);
    std::erase_if(late_updating_, removed);
    std::erase_if(pending_start_, removed);
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
  }
}

void World::reparent(GameObject& object, GameObject* parent) {
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == &object) return;  // an object cannot hang below itself
  const bool was_active = object.active_in_hierarchy_;
  if (object.parent_)
    std::erase(object.parent_->children_, &object);
  else
    std::erase(roots_, &object);
  object.parent_ = parent;
  if (parent)
    parent->children_.push_back(&object);
  else
    roots_.push_back(&object);
  // Runs after relinking, with the state from before. Moving an active object below an inactive
  // parent thus disables its components and ends its routines.
  activation_changed(object, was_active);
}

}  // namespace sky
