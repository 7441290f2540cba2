#pragma once
// A fading ribbon behind a moving object: the object's world positions of the last `lifetime` seconds
// of game time (shifted by `offset`), drawn facing the camera, from `start_color` and `width` at the
// object to `end_color` and `end_width` at the tail.
// It keeps a fixed number of points (no allocation while running); when they run out the oldest go
// first, so a very fast object gets a shorter ribbon. It does not collide or light. A teleport (a revive)
// should call `clear` so no streak joins the old place to the new one; activating the object also clears it.
#include <glm/glm.hpp>

#include <array>
#include <cstddef>

#include "engine/component.h"

namespace sky {

struct TrailRendererSettings {
  glm::vec4 start_color{1.0f};
  glm::vec4 end_color{1.0f, 1.0f, 1.0f, 0.0f};
  float width = 0.5f;
  float end_width = 0.0f;
  float lifetime = 0.45f;             // seconds a point stays
  float min_vertex_distance = 0.15f;  // a new point once the object has moved this far
  glm::vec3 offset{0.0f};             // from the object's position to where the ribbon runs, in world units
};

class TrailRenderer final : public ComponentOf<TrailRenderer> {
 public:
  static constexpr size_t k_max_points = 96;
  struct Point {
    glm::vec3 position;
    double time;  // game time it was laid
  };

  explicit TrailRenderer(TrailRendererSettings settings = {}) : settings_(settings) {}
  TrailRenderer(const TrailRenderer& other) : ComponentOf(other), settings_(other.settings_) {}

  const glm::vec4& start_color() const { return settings_.start_color; }
  void set_start_color(const glm::vec4& color) { settings_.start_color = color; }
  const glm::vec4& end_color() const { return settings_.end_color; }
  void set_end_color(const glm::vec4& color) { settings_.end_color = color; }
  const TrailRendererSettings& settings() const { return settings_; }
  // Forgets every laid point.
  void clear() { count_ = 0; }

  // Laid points still alive, oldest first, `i` from 0 to `point_count() - 1`.
  size_t point_count() const { return count_; }
  const Point& point(size_t i) const { return points_[(first_ + i) % k_max_points]; }

  void on_enable() override;
  void late_update() override;

 private:
  TrailRendererSettings settings_;
  std::array<Point, k_max_points> points_{};
  size_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace sky
