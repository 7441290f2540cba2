/*
 * Keeps a ribbon's points in a ring buffer, dropping expired ones before it decides whether the
 * object has moved far enough for another.
 */
#include "platform/render/trail_renderer.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace sky {

void TrailRenderer::on_enable() {
  clear();
}

void TrailRenderer::late_update() {
  const double now = world().time();
  while (count_ > 0 && now - point(0).time > settings_.lifetime) {
    first_ = (first_ + 1) % k_max_points;
    --count_;
  }
  const glm::vec3 here = game_object().position() + settings_.offset;
  if (count_ > 0) {
    const glm::vec3 d = here - point(count_ - 1).position;
    if (glm::dot(d, d) < settings_.min_vertex_distance * settings_.min_vertex_distance) return;
  }
  // When full, the next write lands on the oldest slot, so that point is given up first and
  // `count_` stays within the array.
  if (count_ == k_max_points) {
    first_ = (first_ + 1) % k_max_points;
    --count_;
  }
  points_[(first_ + count_) % k_max_points] = Point{here, now};
  ++count_;
}

}  // namespace sky
