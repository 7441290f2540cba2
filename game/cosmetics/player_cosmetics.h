#pragma once
// The appliers that put the stored choices on screen, each frame, on the object they sit on:
// `PlayerTexture` keeps exactly the skin object of "game_texture" active; `PlayerTheme` gives a mesh the
// material of "game_theme"; `PlayeTailScript` gives a trail the colours of "game_theme". A value out of
// range changes nothing. The UI's theme tint is `Top_Image_Bg_Color_Script` (theme_image.h).
// They keep no state and write their objects every frame whether or not anything changed.
// Library: sky_cosmetics.
#include <glm/glm.hpp>

#include "engine/ref.h"
#include "engine/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"

namespace sky {

struct PlayerTextureDesc {
  GameObject* Texture_default = nullptr;
  GameObject* Texture_01 = nullptr;
  GameObject* Texture_02 = nullptr;
  GameObject* Texture_03 = nullptr;
  GameObject* Texture_04 = nullptr;
};

class PlayerTexture final : public ComponentOf<PlayerTexture> {
 public:
  explicit PlayerTexture(PlayerTextureDesc desc = {});

  Ref<GameObject> Texture_default;
  Ref<GameObject> Texture_01;
  Ref<GameObject> Texture_02;
  Ref<GameObject> Texture_03;
  Ref<GameObject> Texture_04;

  void update() override;
};

struct PlayerThemeDesc {
  MeshRenderer* myMesh = nullptr;
  Material material_default{};
  Material material_01{};
  Material material_02{};
};

class PlayerTheme final : public ComponentOf<PlayerTheme> {
 public:
  explicit PlayerTheme(PlayerThemeDesc desc = {});

  Ref<MeshRenderer> myMesh;
  Material material_default;
  Material material_01;
  Material material_02;

  void update() override;
};

struct PlayeTailScriptDesc {
  TrailRenderer* trail = nullptr;
  glm::vec4 start_color_default{1.0f};
  glm::vec4 start_color_01{1.0f};
  glm::vec4 start_color_02{1.0f};
  glm::vec4 end_color_default{1.0f};
  glm::vec4 end_color_01{1.0f};
  glm::vec4 end_color_02{1.0f};
};

class PlayeTailScript final : public ComponentOf<PlayeTailScript> {
 public:
  explicit PlayeTailScript(PlayeTailScriptDesc desc = {});

  Ref<TrailRenderer> trail;
  glm::vec4 start_color_default;
  glm::vec4 start_color_01;
  glm::vec4 start_color_02;
  glm::vec4 end_color_default;
  glm::vec4 end_color_01;
  glm::vec4 end_color_02;

  void update() override;
};

}  // namespace sky
