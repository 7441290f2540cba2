/*
 * Turns a level's boxes into x ranges, heights and depths that can be compared with a ball's
 * centre. A tilted piece becomes a straight line in z-y, and the support and surface queries read
 * that line, either by walking the whole track or through LevelIndex. The index computes its faces
 * and buckets once, on construction, so a level changed afterwards needs a new index.
 */
#include "tools/levels/level_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace sky {
namespace {

// Joints between pieces are written with three decimals; a hair's width must not read as a gap.
constexpr float k_joint_tolerance = 0.01f;
constexpr float k_bucket = 2.0f;
// Any sweep widened by a ball and a clearance stays within this of its own z extent.
constexpr float k_bucket_reach = 2.0f;

// Both ends count, so at a joint the two neighbouring pieces cover the same z and the callers see
// both.
bool covers(const TopFace& face, float z) {
  return z >= face.z0 - k_joint_tolerance && z <= face.z1 + k_joint_tolerance;
}

}  // namespace

float TopFace::height_at(float z) const {
  // A face with almost no z extent would divide by nearly zero, so its higher end stands for the
  // whole.
  if (z1 - z0 < 1e-6f) return std::max(y0, y1);
  // The clamp matters because covers accepts z slightly past the ends; there the height stays at
  // the end's value instead of running on up the slope.
  const float t = std::clamp((z - z0) / (z1 - z0), 0.0f, 1.0f);
  return y0 + (y1 - y0) * t;
}

// Slope is in degrees and a positive one rises towards +z. A piece 10 long at slope 30 has ends 5
// apart in y and about 8.66 apart in z.
TopFace top_face(const TrackPiece& piece) {
  const float a = glm::radians(piece.slope);
  const glm::vec3 up{0.0f, std::cos(a), -std::sin(a)};
  const glm::vec3 along{0.0f, std::sin(a), std::cos(a)};
  const glm::vec3 top = piece.position + up * (piece.size.y * 0.5f);
  const glm::vec3 back = top - along * (piece.size.z * 0.5f);
  const glm::vec3 front = top + along * (piece.size.z * 0.5f);
  return {piece.position.x - piece.size.x * 0.5f,
          piece.position.x + piece.size.x * 0.5f,
          back.z,
          front.z,
          back.y,
          front.y};
}

LevelIndex::LevelIndex(const LevelData& level) {
  float lo = level.start.position.z, hi = level.finish.position.z;
  for (const TrackPiece& piece : level.track) {
    faces_.push_back(top_face(piece));
    lo = std::min(lo, faces_.back().z0);
    hi = std::max(hi, faces_.back().z1);
  }
  // Queries a little before the first face still get a bucket of their own. With lo 0 and hi 100,
  // z0_ is -2 and count is 104 / 2 + 2 = 54.
  z0_ = lo - k_bucket_reach;
  const size_t count = static_cast<size_t>((hi - z0_ + k_bucket_reach) / k_bucket) + 2;
  // Must come before any fill: bucket clamps against pieces_.size(), and obstacles_ shares that
  // size so one bucket number serves both.
  pieces_.resize(count);
  obstacles_.resize(count);
  const auto fill = [&](std::vector<std::vector<size_t>>& buckets, size_t i, float from, float to) {
    // An item is listed in each bucket its range touches, so a lookup reads one bucket. The bucket
    // may also hold items that miss the exact z, which is why support and surface still call
    // covers.
    for (size_t b = bucket(from); b <= bucket(to); ++b) buckets[b].push_back(i);
  };
  for (size_t i = 0; i < faces_.size(); ++i)
    fill(pieces_, i, faces_[i].z0 - k_joint_tolerance, faces_[i].z1 + k_joint_tolerance);
  for (size_t i = 0; i < level.obstacles.size(); ++i) {
    const Box sweep = sweep_box(level.obstacles[i]);
    fill(obstacles_, i, sweep.position.z - sweep.size.z * 0.5f - k_bucket_reach,
         sweep.position.z + sweep.size.z * 0.5f + k_bucket_reach);
  }
}

size_t LevelIndex::bucket(float z) const {
  // Positions before z0_ go to bucket 0, since a negative float must not be cast to size_t;
  // positions past the end share the last bucket.
  const float at = std::max(0.0f, (z - z0_) / k_bucket);
  return std::min(pieces_.size() - 1, static_cast<size_t>(at));
}

IntervalSet LevelIndex::support(float z, float edge_margin) const {
  IntervalSet held;
  for (size_t i : pieces_near(z)) {
    // The margin comes off each piece by itself, before the extents are joined in the set.
    if (covers(faces_[i], z)) held.add({faces_[i].x0 + edge_margin, faces_[i].x1 - edge_margin});
  }
  return held;
}

std::optional<float> LevelIndex::surface(float x, float z) const {
  std::optional<float> best;
  for (size_t i : pieces_near(z)) {
    const TopFace& face = faces_[i];
    if (!covers(face, z) || x < face.x0 || x > face.x1) continue;
    const float y = face.height_at(z);
    // Where pieces overlap in height the top one wins, as that is the one a ball rests on.
    if (!best || y > *best) best = y;
  }
  return best;
}

IntervalSet support_at(const LevelData& level, float z, float edge_margin) {
  IntervalSet held;
  for (const TrackPiece& piece : level.track) {
    const TopFace face = top_face(piece);
    if (!covers(face, z)) continue;
    held.add({face.x0 + edge_margin, face.x1 - edge_margin});
  }
  return held;
}

std::optional<float> surface_at(const LevelData& level, float x, float z) {
  std::optional<float> best;
  for (const TrackPiece& piece : level.track) {
    const TopFace face = top_face(piece);
    if (!covers(face, z)) continue;
    if (x < face.x0 || x > face.x1) continue;
    const float y = face.height_at(z);
    if (!best || y > *best) best = y;
  }
  return best;
}

Box sweep_box(const Obstacle& obstacle) {
  // A spinner gets its unturned box here. Its z extent still holds, because it turns about z, but
  // its x and y do not cover the turning bar, so blocked_span treats it apart.
  if (obstacle.kind != ObstacleKind::shuttle) return {obstacle.position, obstacle.size};
  const glm::vec3 half = obstacle.size * 0.5f;
  // Taking the minimum per axis lets from and to come in either order. A box 1 wide going from x
  // -2 to 2 gives -2.5 to 2.5, a sweep 5 wide.
  const glm::vec3 lo = glm::min(glm::min(obstacle.from, obstacle.to), obstacle.position) - half;
  const glm::vec3 hi = glm::max(glm::max(obstacle.from, obstacle.to), obstacle.position) + half;
  return {(lo + hi) * 0.5f, hi - lo};
}

std::optional<Interval> blocked_span(const Box& box, float z0, float z1, float ball_y, float clearance) {
  const float reach = k_ball_radius + clearance;
  const glm::vec3 half = box.size * 0.5f;
  // The comparisons are strict, so a ball that just touches the widened box counts as blocked.
  // Corners are kept square, which closes slightly more than a round ball needs.
  if (z1 < box.position.z - half.z - reach || z0 > box.position.z + half.z + reach) return std::nullopt;
  if (ball_y < box.position.y - half.y - reach || ball_y > box.position.y + half.y + reach)
    return std::nullopt;
  return Interval{box.position.x - half.x - reach, box.position.x + half.x + reach};
}

std::optional<Interval> blocked_span(const Obstacle& obstacle, float z0, float z1, float ball_y,
                                     float clearance) {
  if (obstacle.kind != ObstacleKind::spinner)
    return blocked_span(sweep_box(obstacle), z0, z1, ball_y, clearance);
  // A spinner turns about the track's direction: it sweeps a disc across the track, its bar's half
  // diagonal wide, one bar deep.
  const float reach = k_ball_radius + clearance;
  const float half_depth = obstacle.size.z * 0.5f;
  if (z1 < obstacle.position.z - half_depth - reach || z0 > obstacle.position.z + half_depth + reach) {
    return std::nullopt;
  }
  const float disc = std::hypot(obstacle.size.x, obstacle.size.y) * 0.5f + reach;
  const float dy = ball_y - obstacle.position.y;
  if (std::abs(dy) >= disc) return std::nullopt;
  // Half the chord of the disc at the ball's height. A 3 by 4 bar has a half diagonal of 2.5; with
  // reach 0.5 the disc is 3, so dy 1.8 closes 2.4 to each side and dy 3 closes nothing.
  const float half_span = std::sqrt(disc * disc - dy * dy);
  return Interval{obstacle.position.x - half_span, obstacle.position.x + half_span};
}

float penetration(const TrackPiece& piece, const glm::vec3& centre) {
  const float a = glm::radians(piece.slope);
  const glm::vec3 d = centre - piece.position;
  // Undoes the slope, so that the piece is an upright box around the origin; this must stay the
  // inverse of the axes used in top_face.
  const glm::vec3 local{d.x, d.y * std::cos(a) - d.z * std::sin(a), d.y * std::sin(a) + d.z * std::cos(a)};
  const glm::vec3 half = piece.size * 0.5f;
  const glm::vec3 nearest = glm::clamp(local, -half, half);
  const float distance = glm::length(local - nearest);
  // A centre inside the piece has distance 0, so the result stops at the ball's radius however
  // deep the centre lies.
  return std::max(0.0f, k_ball_radius - distance);
}

}  // namespace sky
