#pragma once
// The exact signed distance from a point to a closed polygon, for pictures drawn by code: negative
// inside, by the even-odd rule, so any winding works. It runs for every pixel of a generated picture, so
// it is inline and reads the corners where they are.
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace sky {

inline float polygon_distance(glm::vec2 p, std::span<const glm::vec2> v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const glm::vec2 e = v[j] - v[i];
    const glm::vec2 w = p - v[i];
    const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

}  // namespace sky
