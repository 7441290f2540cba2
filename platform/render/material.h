#pragma once
// How a mesh's surface looks: a base colour, an optional procedural skin pattern in a second colour,
// emissive glow, alpha, glossiness and an edge colour for the sides. Plain data, compared and copied freely
// (the cosmetic appliers copy materials between renderers every frame). It does not hold textures: patterns
// are computed on the GPU from the mesh's own coordinates.
#include <glm/glm.hpp>

#include "platform/ui/color.h"  // rgba8: one colour spelling for the scenes, the UI and the materials

namespace sky {

// Ball skins drawn over the base colour in `pattern_color`.
enum class SkinPattern { none, stripes, checks, dots, band };

struct Material {
  glm::vec3 base_color{1.0f};
  SkinPattern pattern = SkinPattern::none;
  glm::vec3 pattern_color{1.0f};
  float pattern_scale = 1.0f;  // more or fewer stripes, checks or dots
  glm::vec3 emissive{0.0f};    // added after lighting, not fogged away as quickly
  float alpha = 1.0f;          // below 1 the mesh is drawn in the transparent pass
  float glossiness = 0.5f;     // 0 matte, 1 a small sharp highlight
  // Faces that do not point up (in the mesh's own axes) turn this colour, by its alpha: a track slab's
  // darker edge in the same draw as its light top.
  glm::vec4 edge_color{0.0f};

  bool operator==(const Material&) const = default;
};

constexpr glm::vec3 rgb8(int r, int g, int b) {
  return glm::vec3(rgba8(r, g, b));
}

}  // namespace sky
