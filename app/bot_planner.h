#pragma once
// The autopilot's planner: for each ball, the sideways path over the next couple of seconds that stays on
// the track and clear of every obstacle, found over a lattice of the x positions a held key reaches
// frame by frame (`sideSpeed` x frame time a frame), grouped into steps of a few frames.
// Moving obstacles are predicted from their motion components' own rules (a shuttle's glide and turn,
// a spinner's rate), a gate's obstacle drops out once the ball is inside its zone. Among safe paths it
// prefers gems, clearance from edges and obstacles, and little key work; with no safe path it looks
// again with half its margins, and failing that takes the path that stays safe longest.
// It does not press keys or read the world: it works on a `Course` snapshot.
// A `Planner` keeps its working buffers from one plan to the next, so planning every frame allocates
// nothing once they have grown to a level's size.
#include <memory>
#include <vector>

#include "app/bot_course.h"

namespace sky {

struct PlanSettings {
  float frame_seconds = 1.0f / 60.0f;
  int frames_per_step = 3;
  float horizon_seconds = 2.0f;
  // Extra room kept beyond the ball's radius from an obstacle, and the least distance of the ball's
  // centre inside a track edge.
  float obstacle_margin = 0.1f;
  float edge_margin = 0.1f;
};

struct BallPlan {
  int move = 0;               // this frame: -1 steer left, 0 hold, +1 steer right
  std::vector<float> path{};  // the ball's x at each step, from where it is now
  bool safe = false;          // the path stays safe to the horizon
};

struct BallPlans {
  BallPlan left;
  BallPlan right;
};

class Planner final {
 public:
  Planner();
  ~Planner();
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;

  // Plans both balls over the same forecast of the course; the plans hold until the next call.
  const BallPlans& plan(const Course& course, const PlanSettings& settings = {});

 private:
  struct Buffers;
  void forecast(const Course& course, const PlanSettings& settings);
  void plan_ball(const CourseBall& ball, float side_speed, const PlanSettings& settings, BallPlan& plan);

  std::unique_ptr<Buffers> buffers_;
  BallPlans plans_;
};

}  // namespace sky
