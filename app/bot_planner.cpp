#include "app/bot_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/runner/decorative_motion.h"
#include "game/scenes/level_file.h"

namespace sky {
namespace {

// A gem is taken when the ball's sphere meets its trigger; a little short of that, so a gem the plan
// counts is one the ball really takes.
constexpr float k_gem_reach = 0.55f + k_ball_radius - 0.05f;
// Weights of a step's cost: a frame of key work, closeness to a hazard, a gem on the way.
constexpr float k_move_cost = 0.02f;
constexpr float k_near_cost = 0.6f;
constexpr float k_near_distance = 0.25f;
constexpr float k_gem_bonus = 1.0f;
// Pieces laid end to end may leave a hair's breadth between them that no ball falls through.
constexpr float k_seam = 0.05f;

struct Span {
  float lo;
  float hi;
};
using Spans = std::vector<Span>;

void subtract(Spans& spans, Span cut) {
  Spans out;
  out.reserve(spans.size() + 1);
  for (const Span& s : spans) {
    if (cut.hi <= s.lo || cut.lo >= s.hi) {
      out.push_back(s);
      continue;
    }
    if (cut.lo > s.lo) out.push_back({s.lo, cut.lo});
    if (cut.hi < s.hi) out.push_back({cut.hi, s.hi});
  }
  spans = std::move(out);
}

void intersect(Spans& spans, const Spans& other) {
  Spans out;
  size_t a = 0;
  size_t b = 0;
  while (a < spans.size() && b < other.size()) {
    const float lo = std::max(spans[a].lo, other[b].lo);
    const float hi = std::min(spans[a].hi, other[b].hi);
    if (lo < hi) out.push_back({lo, hi});
    if (spans[a].hi < other[b].hi)
      ++a;
    else
      ++b;
  }
  spans = std::move(out);
}

// Spans added one by one, merged where they touch.
Spans unite(Spans spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  Spans out;
  for (const Span& s : spans) {
    if (!out.empty() && s.lo <= out.back().hi)
      out.back().hi = std::max(out.back().hi, s.hi);
    else
      out.push_back(s);
  }
  return out;
}

// A track piece's top face: where it crosses the line at `z`, its x span and its height there.
struct Slab {
  glm::vec3 top_center;  // the middle of the top face
  glm::vec3 along;       // the piece's own z axis
  glm::vec2 half;        // across and along
};

struct TrackCut {
  Span x;
  float top;
};

Slab slab_of(const CourseBox& piece) {
  const glm::vec3 up = piece.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  return {.top_center = piece.center + up * piece.half.y,
          .along = piece.rotation * glm::vec3(0.0f, 0.0f, 1.0f),
          .half = {piece.half.x, piece.half.z}};
}

std::optional<TrackCut> cut_track(const Slab& slab, float z) {
  if (std::abs(slab.along.z) < 1e-4f) return std::nullopt;
  const float s = (z - slab.top_center.z) / slab.along.z;
  if (std::abs(s) > slab.half.y + k_seam) return std::nullopt;
  return TrackCut{{slab.top_center.x - slab.half.x, slab.top_center.x + slab.half.x},
                  slab.top_center.y + slab.along.y * s};
}

// The span of a line t -> p0 + d t (|d| = 1) inside a disc of radius r about q.
std::optional<Span> line_in_disc(glm::vec2 p0, glm::vec2 d, glm::vec2 q, float r) {
  const glm::vec2 e = p0 - q;
  const float b = glm::dot(d, e);
  const float c = glm::dot(e, e) - r * r;
  const float disc = b * b - c;
  if (disc <= 0.0f) return std::nullopt;
  const float root = std::sqrt(disc);
  return Span{-b - root, -b + root};
}

// The span of the same line inside the box [-h, h].
std::optional<Span> line_in_box(glm::vec2 p0, glm::vec2 d, glm::vec2 h) {
  float lo = -std::numeric_limits<float>::infinity();
  float hi = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) {
      if (std::abs(p0[axis]) >= h[axis]) return std::nullopt;
      continue;
    }
    float t0 = (-h[axis] - p0[axis]) / d[axis];
    float t1 = (h[axis] - p0[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  }
  if (lo >= hi) return std::nullopt;
  return Span{lo, hi};
}

// The x span, at height y, of ball centres that come within `reach` of an upright box turned by `angle`
// degrees about z: the line y = const against the box grown by a rounded border of `reach`.
std::optional<Span> blocked_at_height(glm::vec2 center, glm::vec2 half, float angle, float y, float reach) {
  const float a = glm::radians(angle);
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float dy = y - center.y;
  // The line in the box's own frame, measured from x = center.x.
  const glm::vec2 p0(s * dy, c * dy);
  const glm::vec2 d(c, -s);
  Span out{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  const auto take = [&](std::optional<Span> part) {
    if (!part) return;
    out.lo = std::min(out.lo, part->lo);
    out.hi = std::max(out.hi, part->hi);
  };
  take(line_in_box(p0, d, {half.x + reach, half.y}));
  take(line_in_box(p0, d, {half.x, half.y + reach}));
  for (float cx : {-half.x, half.x})
    for (float cy : {-half.y, half.y}) take(line_in_disc(p0, d, {cx, cy}, reach));
  if (out.lo >= out.hi) return std::nullopt;
  return Span{center.x + out.lo, center.x + out.hi};
}

// A shuttle's centre after each of `frames` frames, by its component's own rule.
std::vector<glm::vec3> shuttle_track(const CourseObstacle& o, float dt, int frames) {
  std::vector<glm::vec3> out;
  out.reserve(static_cast<size_t>(frames) + 1);
  glm::vec3 p = o.box.center;
  int side = o.side;
  const auto xy = [](const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.y - b.y));
  };
  out.push_back(p);
  for (int f = 0; f < frames; ++f) {
    const glm::vec3 target = side == 1 ? o.from : o.to;
    const glm::vec3 to_target = target - p;
    const float length = glm::length(to_target);
    if (length > 0.0f) p += to_target / length * (o.speed * dt);
    if (xy(p, o.from) <= Circle_01_anim_Script::k_turn_distance) side = 2;
    if (xy(p, o.to) <= Circle_01_anim_Script::k_turn_distance) side = 1;
    out.push_back(p);
  }
  return out;
}

struct Choice {
  int reach = 0;  // steps the path stays safe
  float cost = 0.0f;
  int move = 0;
  bool better_than(const Choice& other) const {
    return reach != other.reach ? reach > other.reach : cost < other.cost;
  }
};

// What the next seconds hold for any ball, step by step: the safe x (on a track piece, away from its
// edges, clear of every obstacle where it will be, in every frame of the step) and the gems within reach.
struct Forecast {
  int steps = 0;
  std::vector<Spans> safe;
  std::vector<Spans> gems;
};

Forecast forecast(const Course& course, const PlanSettings& settings) {
  const float dt = settings.frame_seconds;
  const int per_step = settings.frames_per_step;
  Forecast out;
  out.steps = std::max(1, static_cast<int>(std::lround(settings.horizon_seconds / (dt * per_step))));
  const int frames = out.steps * per_step;
  const float r = k_ball_radius;
  const float reach = r + settings.obstacle_margin;

  std::vector<Slab> slabs;
  slabs.reserve(course.track.size());
  for (const CourseBox& piece : course.track) slabs.push_back(slab_of(piece));
  std::vector<std::vector<glm::vec3>> shuttles(course.obstacles.size());
  std::vector<float> turns(course.obstacles.size(), 0.0f);
  for (size_t i = 0; i < course.obstacles.size(); ++i) {
    const CourseObstacle& o = course.obstacles[i];
    if (o.motion == CourseMotion::shuttle) shuttles[i] = shuttle_track(o, dt, frames);
    const glm::vec3 bar = o.box.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    turns[i] = o.motion == CourseMotion::spinner ? o.angle : glm::degrees(std::atan2(bar.y, bar.x));
  }

  out.safe.resize(static_cast<size_t>(out.steps));
  out.gems.resize(static_cast<size_t>(out.steps));
  const float z0 = course.left.position.z;
  Spans frame;
  for (int f = 0; f <= frames; ++f) {
    const float z = z0 + course.forward_speed * dt * static_cast<float>(f);
    frame.clear();
    float top = -std::numeric_limits<float>::infinity();
    for (const Slab& slab : slabs)
      if (auto cut = cut_track(slab, z)) {
        if (cut->x.hi - cut->x.lo > 2.0f * settings.edge_margin)
          frame.push_back({cut->x.lo + settings.edge_margin, cut->x.hi - settings.edge_margin});
        top = std::max(top, cut->top);
      }
    frame = unite(std::move(frame));
    // Both balls roll level: over a gap their height is the left ball's.
    const float y = std::isfinite(top) ? top + r : course.left.position.y;
    for (size_t i = 0; i < course.obstacles.size(); ++i) {
      const CourseObstacle& o = course.obstacles[i];
      if (o.opens_at_z && z >= *o.opens_at_z) continue;
      const glm::vec3 c =
          o.motion == CourseMotion::shuttle ? shuttles[i][static_cast<size_t>(f)] : o.box.center;
      if (std::abs(z - c.z) > o.box.half.z + reach) continue;
      const float angle =
          turns[i] + (o.motion == CourseMotion::spinner ? o.rate * dt * static_cast<float>(f) : 0.0f);
      if (auto blocked = blocked_at_height({c.x, c.y}, {o.box.half.x, o.box.half.y}, angle, y, reach))
        subtract(frame, *blocked);
    }

    // A frame at a step's edge belongs to both steps it joins.
    for (int k = std::max(0, (f - 1) / per_step); k <= std::min(f / per_step, out.steps - 1); ++k) {
      Spans& step = out.safe[static_cast<size_t>(k)];
      if (f == k * per_step)
        step = frame;
      else
        intersect(step, frame);
    }
    for (const glm::vec3& gem : course.gems) {
      const float dz = gem.z - z;
      if (std::abs(dz) >= k_gem_reach || std::abs(gem.y - y) >= k_gem_reach) continue;
      const float half = std::sqrt(k_gem_reach * k_gem_reach - dz * dz);
      const int k = std::min(f / per_step, out.steps - 1);
      out.gems[static_cast<size_t>(k)].push_back({gem.x - half, gem.x + half});
    }
  }
  for (Spans& gems : out.gems) gems = unite(std::move(gems));
  return out;
}

BallPlan plan_ball(const Forecast& forecast, const CourseBall& ball, float side_speed,
                   const PlanSettings& settings) {
  const int per_step = settings.frames_per_step;
  const int steps = forecast.steps;

  // The lattice: the ball's x after any number of frames of a held key, within its range.
  const float w = std::max(side_speed * settings.frame_seconds, 1e-4f);
  const float x0 = std::clamp(ball.position.x, ball.minX, ball.maxX);
  const int lo_cell = -static_cast<int>(std::floor((x0 - ball.minX) / w + 1e-3f));
  const int hi_cell = static_cast<int>(std::floor((ball.maxX - x0) / w + 1e-3f));
  const int cells = hi_cell - lo_cell + 1;
  const auto cell_x = [&](int c) { return x0 + static_cast<float>(c + lo_cell) * w; };

  // Per step and cell: the safe span it lies in, what its closeness to a hazard costs, the gems there.
  // A move's closeness is that of its nearer end, as both lie in one span.
  struct Cell {
    int span = -1;
    float near = 0.0f;
    int gems = 0;
  };
  std::vector<Cell> table(static_cast<size_t>(steps * cells));
  const auto cell = [&](int k, int c) -> Cell& { return table[static_cast<size_t>(k * cells + c)]; };
  for (int k = 0; k < steps; ++k) {
    const Spans& safe = forecast.safe[static_cast<size_t>(k)];
    for (int c = 0; c < cells; ++c) {
      const float x = cell_x(c);
      Cell& here = cell(k, c);
      for (size_t s = 0; s < safe.size(); ++s) {
        if (x < safe[s].lo || x > safe[s].hi) continue;
        here.span = static_cast<int>(s);
        const float clearance = std::min(x - safe[s].lo, safe[s].hi - x);
        if (clearance < k_near_distance) here.near = k_near_cost * (1.0f - clearance / k_near_distance);
      }
      for (const Span& g : forecast.gems[static_cast<size_t>(k)]) here.gems += g.lo <= x && x <= g.hi;
    }
  }

  // Best path from every cell and step to the horizon, worked backwards.
  std::vector<Choice> best(static_cast<size_t>((steps + 1) * cells));
  const auto choice_at = [&](int k, int c) -> Choice& { return best[static_cast<size_t>(k * cells + c)]; };
  for (int c = 0; c < cells; ++c) choice_at(steps, c).reach = steps;
  for (int k = steps - 1; k >= 0; --k) {
    for (int c = 0; c < cells; ++c) {
      Choice& here = choice_at(k, c);
      const Cell& from = cell(k, c);
      here = {.reach = k};
      if (from.span < 0) continue;
      bool any = false;
      // Holding still first, then ever larger moves: the first of equals wins.
      for (int n = 0; n <= 2 * per_step; ++n) {
        const int m = (n % 2 == 1) ? -(n + 1) / 2 : n / 2;
        const int to = c + m;
        if (to < 0 || to >= cells || cell(k, to).span != from.span) continue;
        const Cell& end = cell(k, to);
        const Choice& next = choice_at(k + 1, to);
        const float cost = next.cost + k_move_cost * static_cast<float>(std::abs(m)) +
                           std::max(from.near, end.near) -
                           k_gem_bonus * static_cast<float>(std::max(from.gems, end.gems));
        const Choice candidate{.reach = next.reach, .cost = cost, .move = m};
        if (!any || candidate.better_than(here)) here = candidate;
        any = true;
      }
    }
  }

  // A ball already too close to a hazard has no safe first step; it still takes the move that leads to
  // the longest safe path from the next step on.
  int c = -lo_cell;
  Choice& start = choice_at(0, c);
  if (start.reach == 0) {
    for (int m = -per_step; m <= per_step; ++m) {
      const int to = c + m;
      if (to < 0 || to >= cells || cell(0, to).span < 0) continue;
      const Choice& next = choice_at(1, to);
      const Choice candidate{.reach = next.reach, .cost = next.cost, .move = m};
      if (candidate.better_than(start)) start = candidate;
    }
  }

  BallPlan plan;
  plan.path.push_back(cell_x(c));
  for (int k = 0; k < steps; ++k) {
    const Choice& choice = choice_at(k, c);
    if (k == 0) {
      plan.move = choice.move > 0 ? 1 : choice.move < 0 ? -1 : 0;
      plan.safe = choice.reach == steps;
    }
    if (choice.reach == k && k > 0) break;
    c += choice.move;
    plan.path.push_back(cell_x(c));
  }
  return plan;
}

}  // namespace

BallPlans plan_balls(const Course& course, const PlanSettings& settings) {
  const Forecast ahead = forecast(course, settings);
  return {.left = plan_ball(ahead, course.left, course.side_speed, settings),
          .right = plan_ball(ahead, course.right, course.side_speed, settings)};
}

}  // namespace sky
