#include "platform/render/sky_clouds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/gl_renderer.h"

namespace sky {
namespace gl {
namespace {

float hash01(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise on a lattice that repeats every `period` cells, so the texture tiles without a seam.
float value_noise(float x, float y, int period, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const auto at = [&](int cx, int cy) {
    return hash01(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), sx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), sx),
                  sy);
}

}  // namespace

std::vector<uint8_t> build_clouds() {
  std::vector<uint8_t> density(static_cast<size_t>(k_cloud_size) * k_cloud_size);
  for (int y = 0; y < k_cloud_size; ++y)
    for (int x = 0; x < k_cloud_size; ++x) {
      float sum = 0, amplitude = 0.5f, total = 0;
      int period = 6;
      for (int octave = 0; octave < 5; ++octave) {
        const float scale = static_cast<float>(period) / k_cloud_size;
        sum += amplitude * value_noise(x * scale, y * scale, period, 23 + octave);
        total += amplitude;
        amplitude *= 0.5f;
        period *= 2;
      }
      density[static_cast<size_t>(y) * k_cloud_size + x] =
          static_cast<uint8_t>(std::lround(sum / total * 255));
    }
  return density;
}

}  // namespace gl

void Renderer::Gl::place_cloud_layer(double time) {
  // The cloud layer drifts slowly on its own as well as streaming past with the camera.
  const glm::vec2 drift(static_cast<float>(std::fmod(time * 0.004, 1.0)), 0.0f);
  cloud_plane = glm::vec4(look.cloud_height - eye.y, 1.0f / gl::k_cloud_tile,
                          glm::fract(glm::vec2(eye.x, eye.z) / gl::k_cloud_tile) + drift);
  find_clear_sky_rows();
}

// The sky vertex shader's cloud cover at each corner of the rows, worked out the same way: a row whose
// corners all meet the layer beyond where it has faded out (or that sees no layer at all) shows no cloud.
// The cut-off keeps a margin past the shader's fade, so rounding never takes a faint cloud away.
void Renderer::Gl::find_clear_sky_rows() {
  constexpr float k_faded_out = 260.0f;  // the shader's cover is zero from 240 on
  std::array<bool, k_sky_rows + 1> edge_clear{};
  for (int edge = 0; edge <= k_sky_rows; ++edge) {
    bool clear = true;
    if (look.clouds)
      for (float x : {-1.0f, 1.0f}) {
        const glm::vec4 far_point =
            inverse_view_proj * glm::vec4(x, edge * 2.0f / k_sky_rows - 1.0f, 1.0f, 1.0f);
        const glm::vec3 ray = glm::normalize(glm::vec3(far_point) / far_point.w - eye);
        clear = clear && cloud_plane.x / std::min(ray.y, -1e-4f) > k_faded_out;
      }
    edge_clear[static_cast<size_t>(edge)] = clear;
  }
  for (int row = 0; row < k_sky_rows; ++row)
    sky_row_clear[static_cast<size_t>(row)] =
        edge_clear[static_cast<size_t>(row)] && edge_clear[static_cast<size_t>(row) + 1];
}

}  // namespace sky
