// skyduo_icon: draws the game's launcher icon (two glossy balls over a sky tile) as a PNG.
// Usage: skyduo_icon OUT.png [SIZE] [maskable]. Deterministic: the same size gives the same bytes.
// "maskable" fills the whole square with the sky (no rounded corners): a launcher that crops icons to its
// own shape then finds no transparent edge, and the balls already sit inside the central circle of 80 %
// of the width that such a launcher keeps.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Color {
  float r, g, b, a;
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `bottom` with straight alpha.
Color over(Color top, Color bottom) {
  const float a = top.a + bottom.a * (1.0f - top.a);
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto channel = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
  return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

float coverage(float signed_distance, float pixel) {
  return std::clamp(0.5f - signed_distance / pixel, 0.0f, 1.0f);
}

float rounded_square(float x, float y, float half, float radius) {
  const float qx = std::abs(x) - half + radius, qy = std::abs(y) - half + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A lit ball: base colour shaded from a light above left, with a highlight.
Color ball(float x, float y, float cx, float cy, float r, Color base, float pixel) {
  const float dx = (x - cx) / r, dy = (y - cy) / r;
  const float d2 = dx * dx + dy * dy;
  const float alpha = coverage(std::sqrt(d2) * r - r, pixel);
  if (alpha <= 0.0f) return {0, 0, 0, 0};
  const float nz = std::sqrt(std::max(0.0f, 1.0f - d2));
  const float light = std::clamp(-0.45f * dx - 0.55f * dy + 0.7f * nz, 0.0f, 1.0f);
  Color c = mix(mix(base, Color{0.1f, 0.1f, 0.25f, 1}, 0.45f), base, 0.35f + 0.65f * light);
  const float hx = dx + 0.38f, hy = dy + 0.42f;
  const float highlight = std::exp(-(hx * hx + hy * hy) * 18.0f);
  c = mix(c, Color{1, 1, 1, 1}, highlight * 0.9f);
  c.a = alpha;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skyduo_icon OUT.png [SIZE] [maskable]\n");
    return 2;
  }
  const int size = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 1024) : 256;
  const bool maskable = argc > 3 && std::string(argv[3]) == "maskable";
  const float pixel = 2.0f / size;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const Color sky_top{0.46f, 0.72f, 0.96f, 1}, sky_bottom{0.71f, 0.46f, 0.96f, 1};
  const Color track{0.93f, 0.94f, 1.0f, 1}, left{1.0f, 0.36f, 0.5f, 1}, right{0.25f, 0.66f, 1.0f, 1};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float x = (px + 0.5f) * pixel - 1.0f, y = (py + 0.5f) * pixel - 1.0f;
      Color c{0, 0, 0, 0};
      const float tile = maskable ? 1.0f : coverage(rounded_square(x, y, 0.94f, 0.3f), pixel);
      if (tile > 0.0f) {
        c = mix(sky_top, sky_bottom, (y + 1.0f) * 0.5f);
        // The track: a slab narrowing into the distance.
        const float half_width = 0.18f + 0.55f * (y + 0.2f);
        if (y > -0.2f && std::abs(x) < half_width)
          c = mix(c, track, coverage(std::abs(x) - half_width, pixel));
        c = over(Color{0.1f, 0.1f, 0.3f,
                       0.18f * coverage(std::hypot((x + 0.34f) * 1.0f, (y - 0.62f) * 3.0f) - 0.28f, pixel)},
                 c);
        c = over(Color{0.1f, 0.1f, 0.3f,
                       0.18f * coverage(std::hypot((x - 0.34f) * 1.0f, (y - 0.62f) * 3.0f) - 0.28f, pixel)},
                 c);
        c = over(ball(x, y, -0.34f, 0.3f, 0.3f, left, pixel), c);
        c = over(ball(x, y, 0.34f, 0.3f, 0.3f, right, pixel), c);
        c.a = tile;
      }
      uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      out[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      out[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      out[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      out[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  }
  if (!stbi_write_png(argv[1], size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "skyduo_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
