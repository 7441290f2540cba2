#pragma once
// Motion with no effect on play, each on the object it moves (angles in degrees, rates per second):
// `CamRotation` turns its object about its own y axis while the level is complete; `RotationPlayer` rolls
// its object about its own x axis while a run is in progress and always copies `PlayerMesh`'s material
// onto `myMesh`; `RotationPLayerRight` only rolls; `TestRotation` spins about its own z axis at a rate
// drawn when created between 60 and `speed` + 1; `Circle_01_anim_Script` glides `obj_01` back and forth
// between `pos_01` and `pos_02` (turning back within 0.1 of an end, measured in x and y only).
// Random draws come from the world's device service (without one: the low end and side 1).
// Library: sky_runner.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/render/mesh_renderer.h"

namespace sky {

class CamRotation final : public ComponentOf<CamRotation> {
 public:
  explicit CamRotation(float speed = 10.0f) : speed(speed) {}
  float speed;
  void update() override;
};

struct RotationPlayerDesc {
  MeshRenderer* PlayerMesh = nullptr;
  float speed = 360.0f;
  MeshRenderer* myMesh = nullptr;
};

class RotationPlayer final : public ComponentOf<RotationPlayer> {
 public:
  explicit RotationPlayer(RotationPlayerDesc desc = {});
  Ref<MeshRenderer> PlayerMesh;
  float speed;
  Ref<MeshRenderer> myMesh;
  void update() override;
};

class RotationPLayerRight final : public ComponentOf<RotationPLayerRight> {
 public:
  explicit RotationPLayerRight(float speed = 360.0f) : speed(speed) {}
  float speed;
  void update() override;
};

class TestRotation final : public ComponentOf<TestRotation> {
 public:
  explicit TestRotation(float speed = 59.0f) : speed(speed) {}
  float speed;
  // Draws the rate.
  void awake() override;
  void update() override;
  float rate() const { return randValue; }

 private:
  float randValue = 60.0f;
};

struct Circle_01_anim_ScriptDesc {
  GameObject* obj_01 = nullptr;
  GameObject* pos_01 = nullptr;
  GameObject* pos_02 = nullptr;
  float speed_01 = 1.0f;
};

class Circle_01_anim_Script final : public ComponentOf<Circle_01_anim_Script> {
 public:
  static constexpr float k_turn_distance = 0.1f;

  explicit Circle_01_anim_Script(Circle_01_anim_ScriptDesc desc = {});
  Ref<GameObject> obj_01;
  Ref<GameObject> pos_01;
  Ref<GameObject> pos_02;
  float speed_01;
  // Picks the first end at random.
  void awake() override;
  void update() override;
  int side() const { return startSide; }

 private:
  int startSide = 1;
};

}  // namespace sky
