/*
 * Turns the live scene into the plain Course value a planner can forecast from. The first
 * successful read() finds the rig and its two ball controllers, then collect() walks the scene
 * once and keeps references to track pieces, obstacles and gems. Later calls reuse those lists,
 * skip what is out of play or out of range, and copy the current positions and motion. The lists
 * are gathered afresh once any of the four rig references is empty.
 */
#include "app/bot_course.h"

#include <algorithm>
#include <functional>

#include "engine/world.h"
#include "game/gems/gem_pickup.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/decorative_motion.h"
#include "game/runner/runner_rig.h"
#include "game/runner/track_zones.h"
#include "game/state/object_names.h"
#include "platform/physics/colliders.h"

namespace sky {
namespace {

// Obstacles just passed still count for a ball beside them; a little beyond the horizon, a box's length.
constexpr float k_look_behind = 3.0f;
constexpr float k_look_ahead = 4.0f;
// A ball is inside a zone a little after its sphere first touches it; the gate goes only then.
constexpr float k_zone_entry_depth = 0.2f;

// Tests no object for being active, so one that is switched on later is already in the lists;
// read() checks that on each call.
void walk(GameObject& object, const std::function<void(GameObject&)>& visit) {
  visit(object);
  for (GameObject* child : object.children()) walk(*child, visit);
}

bool in_play(const Ref<GameObject>& object, const Ref<BoxCollider>& collider) {
  return object && object->active_in_hierarchy() && collider && collider->enabled();
}

// The lengths of the matrix columns give the scale along the box's own axes, free of its turn: a
// collider 2 wide on an object scaled by 3 gets a half extent of 0.5 * 2 * 3 = 3.
CourseBox box_of(const GameObject& object, const BoxCollider& collider) {
  const glm::mat4 m = object.world_matrix();
  const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                        glm::length(glm::vec3(m[2])));
  return {.center = glm::vec3(m * glm::vec4(collider.center(), 1.0f)),
          .half = 0.5f * collider.size() * scale,
          .rotation = object.rotation()};
}

// Takes half.x as an extent along world x, so it fits zones that are not turned. A zone from -2 to
// 2 covers a range of -1.5 to 1.5; one from -1 to 3 does not.
bool covers(const CourseBox& zone, float minX, float maxX) {
  return zone.center.x - zone.half.x <= minX && zone.center.x + zone.half.x >= maxX;
}

}  // namespace

void CourseReader::collect(World& world) {
  track_.clear();
  obstacles_.clear();
  gems_.clear();
  std::vector<const GameObject*> zones;
  for (GameObject* root : world.roots())
    walk(*root, [&](GameObject& object) {
      if (object.get<JemsScript>()) gems_.emplace_back(&object);
      BoxCollider* collider = object.get<BoxCollider>();
      if (!collider) return;
      if (object.tag() == k_tag_ground) track_.push_back({.object = &object, .collider = collider});
      if (object.tag() == k_tag_obstacle) {
        auto* shuttle = object.get<Circle_01_anim_Script>();
        obstacles_.push_back({.object = &object,
                              .collider = collider,
                              .shuttle = shuttle && shuttle->obj_01.get() == &object ? shuttle : nullptr,
                              .spinner = object.get<TestRotation>()});
      }
      // Comes after the collider check above, so the pass below can dereference each zone's box.
      if (object.get<LongPathScript>()) zones.push_back(&object);
    });
  // A second pass, because a zone may be visited before the obstacle it opens. With a zone centred
  // at z 50 and a half depth of 2, the obstacle opens at 50 - 2 + 0.2 = 48.2.
  for (const GameObject* zone : zones) {
    const LongPathScript& gate = *zone->get<LongPathScript>();
    const CourseBox box = box_of(*zone, *zone->get<BoxCollider>());
    // Only a zone no ball can miss opens its gate for sure; any other gate stays in the way.
    if (!gate.enemy || !(covers(box, left_->minX, left_->maxX) || covers(box, right_->minX, right_->maxX)))
      continue;
    for (Hazard& hazard : obstacles_)
      if (hazard.object.get() == gate.enemy.get())
        hazard.opens_at_z = box.center.z - box.half.z + k_zone_entry_depth;
  }
}

const Course* CourseReader::read(World& world, float horizon_seconds) {
  if (!rig_ || !controller_ || !left_ || !right_) {
    rig_ = world.find(k_player);
    controller_ = rig_ ? rig_->get<PlayerController>() : nullptr;
    if (!controller_ || !controller_->Player_Left || !controller_->Player_Right) return nullptr;
    left_ = controller_->Player_Left->get<MyTochLeftScript>();
    right_ = controller_->Player_Right->get<MyTochRightScript>();
    if (!left_ || !right_) return nullptr;
    // Needs left_ and right_ set, as it compares the zones with their ranges.
    collect(world);
  }
  Course& course = course_;
  course.forward_speed = controller_->forwSpeed;
  course.side_speed = controller_->sideSpeed;
  course.left = {.position = left_->game_object().position(), .minX = left_->minX, .maxX = left_->maxX};
  course.right = {.position = right_->game_object().position(), .minX = right_->minX, .maxX = right_->maxX};
  course.track.clear();
  course.obstacles.clear();
  course.gems.clear();
  const float z_min = course.left.position.z - k_look_behind;
  const float z_max = course.left.position.z + course.forward_speed * horizon_seconds + k_look_ahead;
  const auto near = [&](const CourseBox& box) {
    // A box's half diagonal is at most sqrt(3), about 1.732, times its largest half extent, so
    // 1.75 bounds it at any turn.
    const float reach = std::max({box.half.x, box.half.y, box.half.z}) * 1.75f;
    return box.center.z + reach >= z_min && box.center.z - reach <= z_max;
  };

  for (const Piece& piece : track_)
    if (in_play(piece.object, piece.collider))
      if (const CourseBox box = box_of(*piece.object, *piece.collider); near(box))
        course.track.push_back(box);

  for (const Hazard& hazard : obstacles_) {
    if (!in_play(hazard.object, hazard.collider)) continue;
    CourseObstacle obstacle{.box = box_of(*hazard.object, *hazard.collider), .opens_at_z = hazard.opens_at_z};
    if (!near(obstacle.box)) continue;
    // A shuttle needs both end points; without them, or when disabled, the obstacle may still
    // count as a spinner, and otherwise stays a still box.
    if (const Circle_01_anim_Script* shuttle = hazard.shuttle.get();
        shuttle && shuttle->enabled() && shuttle->pos_01 && shuttle->pos_02) {
      obstacle.motion = CourseMotion::shuttle;
      obstacle.from = shuttle->pos_01->position();
      obstacle.to = shuttle->pos_02->position();
      obstacle.speed = shuttle->speed_01;
      obstacle.side = shuttle->side();
    } else if (const TestRotation* spinner = hazard.spinner.get(); spinner && spinner->enabled()) {
      obstacle.motion = CourseMotion::spinner;
      // The box's own x axis, seen in the world, gives its turn about z: a bar pointing along (0,
      // 1, 0) yields 90 degrees.
      const glm::vec3 bar = obstacle.box.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
      obstacle.angle = glm::degrees(std::atan2(bar.y, bar.x));
      obstacle.rate = spinner->rate();
    }
    course.obstacles.push_back(obstacle);
  }

  for (const Ref<GameObject>& gem : gems_)
    if (gem && gem->active_in_hierarchy()) {
      const glm::vec3 p = gem->position();
      if (p.z >= z_min && p.z <= z_max) course.gems.push_back(p);
    }
  return &course;
}

}  // namespace sky
