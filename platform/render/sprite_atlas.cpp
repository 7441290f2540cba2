#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace sky::gl {

glm::vec4 cell_uv(const glm::ivec4& cell) {
  const glm::vec2 s(1.0f / k_atlas_width, 1.0f / k_atlas_height);
  return {(cell.x + 1) * s.x, (cell.y + 1) * s.y, (cell.x + cell.z - 1) * s.x, (cell.y + cell.w - 1) * s.y};
}

std::vector<uint8_t> build_atlas() {
  std::vector<uint8_t> rgba(k_atlas_width * k_atlas_height * 4, 0);
  const auto put = [&](int x, int y, glm::vec3 rgb, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    uint8_t* p = &rgba[(static_cast<size_t>(y) * k_atlas_width + x) * 4];
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * alpha * 255));
    p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
  };
  const auto each = [&](const glm::ivec4& cell, auto&& shade) {
    for (int y = 0; y < cell.w; ++y)
      for (int x = 0; x < cell.z; ++x) {
        // -1..1 across the cell, y up.
        const glm::vec2 p((x + 0.5f) / cell.z * 2 - 1, 1 - (y + 0.5f) / cell.w * 2);
        shade(cell.x + x, cell.y + y, p);
      }
  };

  // Soft disc: blob shadows and glowing sparks.
  each(k_disc_cell, [&](int x, int y, glm::vec2 p) {
    const float r2 = glm::dot(p, p);
    const float a = r2 >= 1 ? 0.0f : (1 - r2) * (1 - r2);
    put(x, y, glm::vec3(1), a);
  });
  // A little shaded ball: burst pieces read as solid bits of the ball.
  each(k_piece_cell, [&](int x, int y, glm::vec2 p) {
    const float r2 = glm::dot(p, p);
    const float edge = 1 - glm::smoothstep(0.82f, 1.0f, std::sqrt(r2));
    const glm::vec3 n(p.x, p.y, std::sqrt(std::max(0.0f, 1 - r2)));
    const float lit =
        0.55f + 0.5f * std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f))));
    const float highlight =
        std::pow(std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.3f, 0.45f, 0.85f)))), 24.0f);
    put(x, y, glm::vec3(lit + highlight * 0.6f), edge);
  });
  // Across a trail: full in the middle, soft at both edges.
  each(k_band_cell, [&](int x, int y, glm::vec2 p) {
    put(x, y, glm::vec3(1), glm::smoothstep(0.0f, 0.6f, 1 - std::abs(p.x)));
  });
  each(k_solid_cell, [&](int x, int y, glm::vec2) { put(x, y, glm::vec3(1), 1.0f); });
  // Clouds: a few round lumps merged softly, thick in the middle and thinning out with no edge to see;
  // each lump is lit at its top (the patch's far side), with the hollows between them a little shaded.
  struct Lump {
    glm::vec2 centre;
    float radius;
  };
  const auto paint_cloud = [&](const glm::ivec4& cell, std::initializer_list<Lump> lumps) {
    each(cell, [&](int x, int y, glm::vec2 p) {
      float clear = 1.0f, lit = 0.0f;
      for (const Lump& lump : lumps) {
        const float r = glm::length(p - lump.centre) / lump.radius;
        const float d = r >= 1.0f ? 0.0f : (1.0f - r * r) * (1.0f - r * r);
        clear *= 1.0f - d;
        lit = std::max(lit, d * glm::clamp(0.6f + 0.6f * (p.y - lump.centre.y) / lump.radius, 0.0f, 1.0f));
      }
      const float density = 1.0f - clear;
      put(x, y, glm::vec3(0.85f + 0.17f * lit + 0.05f * p.y), glm::smoothstep(0.0f, 0.7f, density));
    });
  };
  paint_cloud(k_cloud_cell, {{{0.0f, 0.0f}, 0.62f},
                             {{-0.45f, -0.12f}, 0.5f},
                             {{0.42f, -0.08f}, 0.52f},
                             {{0.15f, 0.3f}, 0.5f},
                             {{-0.25f, 0.28f}, 0.42f}});
  paint_cloud(k_cloud_cell_2, {{{0.0f, 0.05f}, 0.58f},
                               {{-0.5f, 0.0f}, 0.45f},
                               {{0.5f, -0.15f}, 0.45f},
                               {{0.3f, 0.35f}, 0.4f},
                               {{-0.2f, -0.35f}, 0.42f}});
  return rgba;
}

}  // namespace sky::gl
