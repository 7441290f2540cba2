#pragma once
// The world owns the objects of the loaded scene and those that survive scene loads, runs the frame,
// keeps game time and the platform clock, and resumes routines.
//
// One frame, in this order: (1) systems poll input and deliver queued events; (2) fixed physics steps of
// 1/60 s covering the frame time; (3) `start` where due, then `update`; (4) routines whose wait is over;
// (5) `late_update`; (6) UI layout and clicks; (7) render; (8) removals and a requested scene load.
// While game time is paused (a full-screen ad, the app in the background) steps 2 to 5 do not run and
// game time stands still; the platform clock keeps running.
//
// Objects made during a frame join the walk in the next one; removals and scene loads are deferred to the
// end of the frame, but a removed object is invisible to lookups and handles at once.
// It does not render or simulate anything itself: systems do, through `System`.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/scene_registry.h"
#include "engine/services.h"
#include "engine/system.h"

namespace sky {

class World final {
 public:
  static constexpr float k_fixed_step = 1.0f / 60.0f;
  static constexpr int k_max_fixed_steps = 6;
  static constexpr double k_max_frame_time = 0.1;

  explicit World(Services services = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  Services& services() { return services_; }
  void add_system(System& system) { systems_.push_back(&system); }
  SceneRegistry& scenes() { return scenes_; }

  // --- objects
  GameObject& create(ObjectDesc desc);
  // A copy of the template and its children, a root of the current scene at `position`, no rotation.
  GameObject& instantiate(const GameObject& original, const glm::vec3& position);
  // Removes the object and its children: lookups and handles lose them now, memory goes at frame end.
  void destroy(GameObject& object);
  // Marks a root object to survive scene loads.
  void dont_destroy_on_load(GameObject& object);
  // The first object of that exact name that is active in the hierarchy, or null.
  GameObject* find(std::string_view name) const;
  // The first object of that exact name, active or not (for automation), or null.
  GameObject* find_any(std::string_view name) const;
  // The T on the first active object of that exact name, or null when there is no such object or it
  // has none.
  template <class T>
  T* find_component(std::string_view name) const {
    GameObject* object = find(name);
    return object ? object->get<T>() : nullptr;
  }
  GameObject* get(ObjectId id) const;
  // Every live root object, in creation order. Copy it before removing or making roots while walking it.
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t object_count() const { return live_objects_; }

  // --- scenes
  // Requests a scene load; it happens after the current frame (at once outside a frame). An index with
  // no scene, or whose loader refuses (a broken level file), is refused with a log line and the current
  // scene stays. Returns whether it was accepted.
  bool load_scene(int index);
  int scene_index() const { return scene_index_; }

  // --- time
  void frame(double frame_seconds);
  float delta_time() const { return delta_time_; }
  double time() const { return time_; }
  double platform_time() const { return platform_time_; }
  uint64_t frame_count() const { return frame_count_; }
  void set_game_paused(bool paused) { game_paused_ = paused; }
  bool game_paused() const { return game_paused_; }

 private:
  friend class GameObject;
  friend class Component;
  friend struct WaitSeconds;
  template <class T>
  friend class Ref;

  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  struct RoutineEntry {
    Component* owner;
    Routine::Handle handle;
    bool running = false;
    bool ended = false;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  void component_attached(Component& component);
  void activation_changed(GameObject& object, bool was_active);
  void reparent(GameObject& object, GameObject* parent);
  void end_building();
  void run_component_activation(Component& component, bool active);
  void start_routine(Component& owner, Routine routine);
  void resume(size_t entry_index);
  void end_routines(const GameObject& object);
  void index_name(GameObject& object);
  void unindex_name(GameObject& object);
  void run_starts_and_updates();
  void resume_routines();
  void run_late_updates();
  void flush_removed();
  void apply_scene_load();
  GameObject& copy_tree(const GameObject& original, GameObject* parent);

  Services services_;
  std::vector<System*> systems_;
  SceneRegistry scenes_;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  size_t live_objects_ = 0;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> built_;  // objects made while building, woken together afterwards
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> by_name_;

  std::vector<Component*> updating_;  // components with their own update, in the order they joined
  std::vector<Component*> late_updating_;
  std::vector<Component*> pending_start_;
  std::vector<RoutineEntry> routines_;

  int building_ = 0;
  bool in_frame_ = false;
  int scene_index_ = -1;
  int pending_scene_ = -1;
  SceneBuilder pending_builder_;

  double time_ = 0.0;
  double platform_time_ = 0.0;
  float delta_time_ = 0.0f;
  double physics_accumulator_ = 0.0;
  uint64_t frame_count_ = 0;
  bool game_paused_ = false;
};

// --- handles

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
  if (!target) return;
  if constexpr (std::is_same_v<T, GameObject>) {
    world_ = &target->world();
    id_ = target->id();
  } else {
    world_ = &target->world();
    id_ = target->game_object().id();
  }
}

template <class T>
T* Ref<T>::get() const {
  return world_ && world_->get(id_) ? target_ : nullptr;
}

}  // namespace sky
