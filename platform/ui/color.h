#pragma once
// Colours as the UI stores them (straight RGBA, 0 to 1) and as the game writes them (8-bit RGBA).
// It does not manage colour spaces: values go to the renderer as they are.
#include <glm/glm.hpp>

#include <array>
#include <cmath>

namespace sky {

// An 8-bit colour, (255, 255, 255, 130) for example, as the UI's 0..1 colour.
constexpr glm::vec4 rgba8(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

// The nearest 8-bit colour, for reports such as the automation's `object NAME`.
inline std::array<int, 4> to_rgba8(const glm::vec4& color) {
  const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f;
  return {static_cast<int>(std::lround(c.r)), static_cast<int>(std::lround(c.g)),
          static_cast<int>(std::lround(c.b)), static_cast<int>(std::lround(c.a))};
}

}  // namespace sky
