#pragma once
// The cloud layer's density: value noise of a few octaves in one channel, tiling without a seam in both
// directions, so the sky shader can repeat it over the whole layer. It makes no GL object: the renderer
// uploads the texels. Beside it (sky_clouds.cpp) the renderer places the layer under the eye each frame
// and finds the sky rows it never reaches.
#include <cstdint>
#include <vector>

namespace sky::gl {

inline constexpr int k_cloud_size = 256;
inline constexpr float k_cloud_tile = 150.0f;  // world units one tile covers

// The density texels, k_cloud_size x k_cloud_size, one byte each.
std::vector<uint8_t> build_clouds();

}  // namespace sky::gl
