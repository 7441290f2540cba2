#pragma once
// Environment pieces that dress themselves like the balls or the level band:
// `EnvironmentScript_Player_Left` / `_Right` copy the current material of "PLayer_Left" / "PLayer_Right"
// onto their own mesh every frame (keeping the last one taken while the ball is gone, after it broke);
// `StartEnvironMentScript` keeps the start screen's environment of the stored level's band active
// (nothing changes above level 60).
// The ball must exist when a piece is created; a piece without a mesh of its own does nothing.
// Library: sky_cosmetics.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace sky {

class EnvironmentScript_Player_Left final : public ComponentOf<EnvironmentScript_Player_Left> {
 public:
  Material Player_Left_Material{};
  Ref<MeshRenderer> myMesh;

  // Takes the ball's material and its own mesh.
  void awake() override;
  void update() override;
};

class EnvironmentScript_Player_Right final : public ComponentOf<EnvironmentScript_Player_Right> {
 public:
  Material Player_Right_Material{};
  Ref<MeshRenderer> myMesh2;

  // Takes the ball's material and its own mesh.
  void awake() override;
  void update() override;
};

struct StartEnvironMentScriptDesc {
  GameObject* En_01 = nullptr;
  GameObject* En_02 = nullptr;
  GameObject* En_03 = nullptr;
};

class StartEnvironMentScript final : public ComponentOf<StartEnvironMentScript> {
 public:
  explicit StartEnvironMentScript(StartEnvironMentScriptDesc desc = {});

  Ref<GameObject> En_01;
  Ref<GameObject> En_02;
  Ref<GameObject> En_03;

  void update() override;
};

}  // namespace sky
