#pragma once
// What the autopilot sees of a running level: the balls with their sideways ranges, the rig's forward
// and sideways speeds, the track pieces ("ground" box colliders), the obstacles ("e_obj" box colliders)
// with the parameters of their motion components, the gems still in play, and for a gate's obstacle the
// z at which a ball is inside its opening zone. It reads the world; it never changes it.
// Limits: only the level scene's own contract is understood (the rig "Player" with its two ball
// controllers); anything tagged but without a box collider is ignored.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

#include "engine/ref.h"

namespace sky {

class World;
class GameObject;
class PlayerController;
class MyTochLeftScript;
class MyTochRightScript;
class BoxCollider;
class Circle_01_anim_Script;
class TestRotation;

// A box collider in the world: centre, half extents along its own axes, and its turn.
struct CourseBox {
  glm::vec3 center{0.0f};
  glm::vec3 half{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class CourseMotion { none, shuttle, spinner };

struct CourseObstacle {
  CourseBox box;
  CourseMotion motion = CourseMotion::none;
  // Shuttle: the two ends, the glide speed and the end it heads for now (1: `from`, 2: `to`).
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float speed = 0.0f;
  int side = 1;
  // Spinner: its turn about z now and its rate, degrees and degrees per second.
  float angle = 0.0f;
  float rate = 0.0f;
  // A gate's obstacle goes out of play once a ball's centre is past this z (inside its zone).
  std::optional<float> opens_at_z{};
};

struct CourseBall {
  glm::vec3 position{0.0f};
  float minX = 0.0f;
  float maxX = 0.0f;
};

struct Course {
  float forward_speed = 0.0f;
  float side_speed = 0.0f;
  CourseBall left;
  CourseBall right;
  std::vector<CourseBox> track{};
  std::vector<CourseObstacle> obstacles{};
  std::vector<glm::vec3> gems{};
};

// Finds a level's objects once per level load and reads their state each frame.
class CourseReader final {
 public:
  // The course as it stands, from a little behind the balls to as far as the rig goes in
  // `horizon_seconds`; null when no level rig is running. It holds until the next call.
  const Course* read(World& world, float horizon_seconds);

 private:
  struct Piece {
    Ref<GameObject> object;
    Ref<BoxCollider> collider;
  };
  struct Hazard {
    Ref<GameObject> object;
    Ref<BoxCollider> collider;
    Ref<Circle_01_anim_Script> shuttle;
    Ref<TestRotation> spinner;
    std::optional<float> opens_at_z{};
  };
  void collect(World& world);

  Ref<GameObject> rig_;
  Ref<PlayerController> controller_;
  Ref<MyTochLeftScript> left_;
  Ref<MyTochRightScript> right_;
  std::vector<Piece> track_;
  std::vector<Hazard> obstacles_;
  std::vector<Ref<GameObject>> gems_;
  // Kept from frame to frame so that its lists reuse their memory.
  Course course_;
};

}  // namespace sky
