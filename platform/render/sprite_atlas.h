#pragma once
// The sprites' one texture, painted on the CPU: a soft disc (blob shadows, sparks), a little shaded ball
// (burst pieces), a soft band (trails), solid paper (confetti) and two soft clouds of a few round lumps
// each, in a cell of its own. Premultiplied RGBA. It makes no GL object: the renderer uploads the pixels.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace sky::gl {

inline constexpr int k_atlas_width = 192;
inline constexpr int k_atlas_height = 128;
// Cells in atlas texels: x, y, width, height.
inline constexpr glm::ivec4 k_disc_cell{0, 0, 64, 64};
inline constexpr glm::ivec4 k_piece_cell{64, 0, 64, 64};
inline constexpr glm::ivec4 k_band_cell{0, 64, 64, 64};
inline constexpr glm::ivec4 k_solid_cell{64, 64, 64, 64};
inline constexpr glm::ivec4 k_cloud_cell{128, 0, 64, 64};
inline constexpr glm::ivec4 k_cloud_cell_2{128, 64, 64, 64};

// Texture coordinates of a cell, pulled in by a texel so linear filtering never reads a neighbour.
glm::vec4 cell_uv(const glm::ivec4& cell);
// The atlas's pixels, k_atlas_width x k_atlas_height.
std::vector<uint8_t> build_atlas();

}  // namespace sky::gl
