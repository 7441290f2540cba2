#pragma once
// What a level's boxes mean to a rolling ball, for the checks and the map: the top face of a track
// piece, where the track holds a ball's centre, how far an obstacle reaches sideways at a ball's height
// (moving obstacles by their whole sweep), and how deep a revived ball would sink into a piece.
// It knows nothing of time: shuttles and spinners count with every place they can be.
#include <optional>

#include "game/level_file/level_file.h"
#include "tools/levels/interval_set.h"

namespace sky {

// The top face of a piece: a straight line in z-y between (z0, y0) and (z1, y1), across x0..x1.
struct TopFace {
  float x0, x1;
  float z0, z1;
  float y0, y1;
  float height_at(float z) const;
};

TopFace top_face(const TrackPiece& piece);
// Where ball centres are held at z: the x extents of the pieces under z, shrunk by `edge_margin`.
IntervalSet support_at(const LevelData& level, float z, float edge_margin);
// The highest top face under (x, z), if any.
std::optional<float> surface_at(const LevelData& level, float x, float z);

// The box that holds an obstacle wherever it can be: a shuttle's box at both ends and between.
Box sweep_box(const Obstacle& obstacle);
// The sideways span an obstacle closes to a ball centre at height `ball_y` while the centre is within
// z0..z1, keeping `clearance` beyond the ball's radius; nullopt when it does not reach there.
std::optional<Interval> blocked_span(const Obstacle& obstacle, float z0, float z1, float ball_y,
                                     float clearance);
// The same for a plain box (a gate's enemy).
std::optional<Interval> blocked_span(const Box& box, float z0, float z1, float ball_y, float clearance);
// The level's pieces and obstacles bucketed along z, so the checks' walk asks only what is near.
class LevelIndex final {
 public:
  explicit LevelIndex(const LevelData& level);
  // As `support_at` and `surface_at`, from the buckets.
  IntervalSet support(float z, float edge_margin) const;
  std::optional<float> surface(float x, float z) const;
  // Track pieces whose top face reaches z, and obstacles whose sweep (widened by `reach`) reaches z.
  const std::vector<size_t>& pieces_near(float z) const { return pieces_[bucket(z)]; }
  const std::vector<size_t>& obstacles_near(float z) const { return obstacles_[bucket(z)]; }
  const TopFace& face(size_t piece) const { return faces_[piece]; }

 private:
  size_t bucket(float z) const;
  float z0_ = 0.0f;
  std::vector<TopFace> faces_;
  std::vector<std::vector<size_t>> pieces_;
  std::vector<std::vector<size_t>> obstacles_;
};

// How deep a ball at `centre` sinks into a track piece (0 when apart).
float penetration(const TrackPiece& piece, const glm::vec3& centre);

}  // namespace sky
