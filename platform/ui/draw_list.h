#pragma once
// What the UI hands the renderer each frame: screen-space quads in draw order (back to front), each a
// plain colour or a colour times a CPU-side RGBA texture. The UI owns the textures (sprites, rasterised
// text); the renderer uploads a texture the first time it sees its id and again whenever its version
// changes, so unchanged text costs nothing per frame.
// It does not clip, batch or sort: the renderer draws the quads in order over the 3D scene.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace sky {

struct UiTexture {
  uint64_t id = 0;       // unique for the process
  uint32_t version = 0;  // bumped when the pixels change
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // premultiplied alpha, rows top to bottom
};

struct UiQuad {
  glm::vec4 rect{0.0f};                  // x, y, width, height in window pixels, origin top left
  glm::vec4 color{1.0f};                 // straight RGBA 0..1, multiplied with the texture
  const UiTexture* texture = nullptr;    // null: a plain colour
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 into the texture
  float rotation_degrees = 0.0f;         // about the rect's centre (spinners, hand hint)
};

struct UiDrawList {
  std::vector<UiQuad> quads;
};

}  // namespace sky
