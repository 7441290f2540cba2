// The textures the renderer paints on the CPU: the sprite atlas is premultiplied with each shape in its
// own cell, and the cloud layer's density repeats without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/render/sky_clouds.h"
#include "platform/render/sprite_atlas.h"

namespace sky::gl {
namespace {

int atlas_alpha(const std::vector<uint8_t>& rgba, int x, int y) {
  return rgba[(static_cast<size_t>(y) * k_atlas_width + x) * 4 + 3];
}

TEST(SpriteAtlas, IsPremultipliedWithEachShapeInItsCell) {
  const std::vector<uint8_t> rgba = build_atlas();
  ASSERT_EQ(rgba.size(), static_cast<size_t>(k_atlas_width) * k_atlas_height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4)
    ASSERT_LE(std::max({rgba[i], rgba[i + 1], rgba[i + 2]}), rgba[i + 3]) << "texel " << i / 4;

  // Round shapes and the band leave their corners clear (to a trace), so a sprite never shows its square.
  struct Case {
    const char* name;
    glm::ivec4 cell;
    int corner_alpha, middle_alpha;
  };
  for (const Case& c : {Case{"disc", k_disc_cell, 0, 255}, Case{"piece", k_piece_cell, 0, 255},
                        Case{"band", k_band_cell, 0, 255}, Case{"solid", k_solid_cell, 255, 255},
                        Case{"cloud", k_cloud_cell, 0, 255}, Case{"cloud 2", k_cloud_cell_2, 0, 255}}) {
    SCOPED_TRACE(c.name);
    const int right = c.cell.x + c.cell.z - 1, bottom = c.cell.y + c.cell.w - 1;
    for (const auto& [x, y] : {std::pair{c.cell.x, c.cell.y}, std::pair{right, c.cell.y},
                               std::pair{c.cell.x, bottom}, std::pair{right, bottom}})
      EXPECT_NEAR(atlas_alpha(rgba, x, y), c.corner_alpha, 2) << x << ", " << y;
    EXPECT_GE(atlas_alpha(rgba, c.cell.x + c.cell.z / 2, c.cell.y + c.cell.w / 2), c.middle_alpha - 8);
  }
}

// Across the wrap (last column to first, last row to first) the density steps no further than between
// any two neighbours inside the tile.
TEST(SkyClouds, DensityTilesWithoutASeam) {
  const std::vector<uint8_t> density = build_clouds();
  ASSERT_EQ(density.size(), static_cast<size_t>(k_cloud_size) * k_cloud_size);
  const auto at = [&](int x, int y) {
    return static_cast<int>(density[static_cast<size_t>(y) * k_cloud_size + x]);
  };
  int inner = 0, wrap = 0;
  const auto note = [&](int a, int b, bool across_wrap) {
    int& largest = across_wrap ? wrap : inner;
    largest = std::max(largest, std::abs(a - b));
  };
  for (int y = 0; y < k_cloud_size; ++y)
    for (int x = 0; x < k_cloud_size; ++x) {
      const int nx = (x + 1) % k_cloud_size, ny = (y + 1) % k_cloud_size;
      note(at(x, y), at(nx, y), nx == 0);
      note(at(x, y), at(x, ny), ny == 0);
    }
  EXPECT_LE(wrap, inner);
  const auto [lo, hi] = std::minmax_element(density.begin(), density.end());
  EXPECT_GT(*hi - *lo, 64) << "a layer with no clouds and clear gaps";
}

}  // namespace
}  // namespace sky::gl
