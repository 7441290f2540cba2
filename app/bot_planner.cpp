#include "app/bot_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/level_file/level_file.h"
#include "game/runner/decorative_motion.h"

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

// The span operations keep their results sorted and apart, and work through `scratch` so that they
// reuse memory from frame to frame.
void subtract(Spans& spans, Span cut, Spans& scratch) {
  scratch.clear();
  for (const Span& s : spans) {
    if (cut.hi <= s.lo || cut.lo >= s.hi) {
      scratch.push_back(s);
      continue;
    }
    if (cut.lo > s.lo) scratch.push_back({s.lo, cut.lo});
    if (cut.hi < s.hi) scratch.push_back({cut.hi, s.hi});
  }
  spans.swap(scratch);
}

void intersect(Spans& spans, const Spans& other, Spans& scratch) {
  scratch.clear();
  size_t a = 0;
  size_t b = 0;
  while (a < spans.size() && b < other.size()) {
    const float lo = std::max(spans[a].lo, other[b].lo);
    const float hi = std::min(spans[a].hi, other[b].hi);
    if (lo < hi) scratch.push_back({lo, hi});
    if (spans[a].hi < other[b].hi)
      ++a;
    else
      ++b;
  }
  spans.swap(scratch);
}

// Spans added one by one, merged where they touch.
void unite(Spans& spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  size_t out = 0;
  for (const Span& s : spans) {
    if (out > 0 && s.lo <= spans[out - 1].hi)
      spans[out - 1].hi = std::max(spans[out - 1].hi, s.hi);
    else
      spans[out++] = s;
  }
  spans.resize(out);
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

// A box's turn about z, as the cosine and sine of its angle in degrees.
struct Turn {
  float cos;
  float sin;
};

Turn turn_of(float angle) {
  const float a = glm::radians(angle);
  return {std::cos(a), std::sin(a)};
}

// The x span, at height y, of ball centres that come within `reach` of an upright box at `turn`: the line
// y = const against the box grown by a rounded border of `reach`.
std::optional<Span> blocked_at_height(glm::vec2 center, glm::vec2 half, Turn turn, float y, float reach) {
  const float c = turn.cos;
  const float s = turn.sin;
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

// A shuttle's centre after each of `frames` frames, by its component's own rule, appended to `out`.
void shuttle_track(const CourseObstacle& o, float dt, int frames, std::vector<glm::vec3>& out) {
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
}

// Between two paths, the one that stays safe longer, then the cheaper.
bool better(int reach, float cost, int than_reach, float than_cost) {
  return reach != than_reach ? reach > than_reach : cost < than_cost;
}

// An obstacle's motion over the forecast: where its shuttle track starts in `Buffers::shuttles`, its
// turn now, and for one that does not spin that turn's cosine and sine, the same in every frame.
struct Motion {
  size_t track = 0;
  float turn = 0.0f;
  Turn fixed{};
};

}  // namespace

// What the next seconds hold for any ball, step by step: the safe x (on a track piece, away from its
// edges, clear of every obstacle where it will be, in every frame of the step) and the gems within reach;
// and the working memory of the forecast and of one ball's lattice.
struct Planner::Buffers {
  int steps = 0;
  std::vector<Spans> safe;
  std::vector<Spans> gems;

  std::vector<Slab> slabs;
  std::vector<Motion> motions;
  std::vector<glm::vec3> shuttles;
  Spans frame;
  Spans scratch;

  // One ball's lattice, step by step and cell by cell: the first and last cell of the safe span the cell
  // lies in (none: -1), what its closeness to a hazard costs, its gems; and the best path from there to
  // the horizon: the steps it stays safe, its cost and its first move.
  std::vector<int> first;
  std::vector<int> last;
  std::vector<float> near;
  std::vector<float> gems_at;
  std::vector<int> reach;
  std::vector<float> cost;
  std::vector<int> move;
};

void Planner::forecast(const Course& course, const PlanSettings& settings) {
  Buffers& out = *buffers_;
  const float dt = settings.frame_seconds;
  const int per_step = settings.frames_per_step;
  out.steps = std::max(1, static_cast<int>(std::lround(settings.horizon_seconds / (dt * per_step))));
  const int frames = out.steps * per_step;
  const float r = k_ball_radius;
  const float reach = r + settings.obstacle_margin;

  out.slabs.clear();
  for (const CourseBox& piece : course.track) out.slabs.push_back(slab_of(piece));
  out.motions.clear();
  out.shuttles.clear();
  for (const CourseObstacle& o : course.obstacles) {
    Motion motion{.track = out.shuttles.size()};
    if (o.motion == CourseMotion::shuttle) shuttle_track(o, dt, frames, out.shuttles);
    const glm::vec3 bar = o.box.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    motion.turn = o.motion == CourseMotion::spinner ? o.angle : glm::degrees(std::atan2(bar.y, bar.x));
    if (o.motion != CourseMotion::spinner) motion.fixed = turn_of(motion.turn + 0.0f);
    out.motions.push_back(motion);
  }

  out.safe.resize(static_cast<size_t>(out.steps));
  out.gems.resize(static_cast<size_t>(out.steps));
  for (Spans& gems : out.gems) gems.clear();
  const float z0 = course.left.position.z;
  Spans& frame = out.frame;
  for (int f = 0; f <= frames; ++f) {
    const float z = z0 + course.forward_speed * dt * static_cast<float>(f);
    frame.clear();
    float top = -std::numeric_limits<float>::infinity();
    for (const Slab& slab : out.slabs)
      if (auto cut = cut_track(slab, z)) {
        if (cut->x.hi - cut->x.lo > 2.0f * settings.edge_margin)
          frame.push_back({cut->x.lo + settings.edge_margin, cut->x.hi - settings.edge_margin});
        top = std::max(top, cut->top);
      }
    unite(frame);
    // Both balls roll level: over a gap their height is the left ball's.
    const float y = std::isfinite(top) ? top + r : course.left.position.y;
    for (size_t i = 0; i < course.obstacles.size(); ++i) {
      const CourseObstacle& o = course.obstacles[i];
      if (o.opens_at_z && z >= *o.opens_at_z) continue;
      const Motion& motion = out.motions[i];
      const glm::vec3 c = o.motion == CourseMotion::shuttle
                              ? out.shuttles[motion.track + static_cast<size_t>(f)]
                              : o.box.center;
      if (std::abs(z - c.z) > o.box.half.z + reach) continue;
      const Turn turn = o.motion == CourseMotion::spinner
                            ? turn_of(motion.turn + o.rate * dt * static_cast<float>(f))
                            : motion.fixed;
      if (auto blocked = blocked_at_height({c.x, c.y}, {o.box.half.x, o.box.half.y}, turn, y, reach))
        subtract(frame, *blocked, out.scratch);
    }

    // A frame at a step's edge belongs to both steps it joins.
    for (int k = std::max(0, (f - 1) / per_step); k <= std::min(f / per_step, out.steps - 1); ++k) {
      Spans& step = out.safe[static_cast<size_t>(k)];
      if (f == k * per_step)
        step = frame;
      else
        intersect(step, frame, out.scratch);
    }
    for (const glm::vec3& gem : course.gems) {
      const float dz = gem.z - z;
      if (std::abs(dz) >= k_gem_reach || std::abs(gem.y - y) >= k_gem_reach) continue;
      const float half = std::sqrt(k_gem_reach * k_gem_reach - dz * dz);
      const int k = std::min(f / per_step, out.steps - 1);
      out.gems[static_cast<size_t>(k)].push_back({gem.x - half, gem.x + half});
    }
  }
  for (Spans& gems : out.gems) unite(gems);
}

void Planner::plan_ball(const CourseBall& ball, float side_speed, const PlanSettings& settings,
                        BallPlan& plan) {
  Buffers& b = *buffers_;
  const int per_step = settings.frames_per_step;
  const int steps = b.steps;

  // The lattice: the ball's x after any number of frames of a held key, within its range; a key held
  // against a limit leaves the ball on it, so a limit short of a whole frame's travel is a cell too.
  const float w = std::max(side_speed * settings.frame_seconds, 1e-4f);
  const float x0 = std::clamp(ball.position.x, ball.minX, ball.maxX);
  const int lo_cell = -static_cast<int>(std::ceil((x0 - ball.minX) / w - 1e-3f));
  const int hi_cell = static_cast<int>(std::ceil((ball.maxX - x0) / w - 1e-3f));
  const int cells = hi_cell - lo_cell + 1;
  const auto cell_x = [&](int c) {
    return std::clamp(x0 + static_cast<float>(c + lo_cell) * w, ball.minX, ball.maxX);
  };
  const auto at = [&](int k, int c) { return static_cast<size_t>(k * cells + c); };

  // The cells rise in x and a step's safe spans and gem spans are sorted and apart, so one sweep per
  // step finds each cell's span. A move's closeness is that of its nearer end, as both lie in one span.
  const size_t table = at(steps, 0);
  b.first.assign(table, -1);
  b.last.assign(table, -1);
  b.near.assign(table, 0.0f);
  b.gems_at.assign(table, 0.0f);
  for (int k = 0; k < steps; ++k) {
    const Spans& safe = b.safe[static_cast<size_t>(k)];
    const Spans& gems = b.gems[static_cast<size_t>(k)];
    size_t s = 0;
    size_t g = 0;
    int first = -1;
    for (int c = 0; c < cells; ++c) {
      const float x = cell_x(c);
      const size_t here = at(k, c);
      const size_t was = s;
      while (s < safe.size() && safe[s].hi < x) ++s;
      if (s < safe.size() && safe[s].lo <= x) {
        if (first < 0 || s != was) first = c;
        b.first[here] = first;
        const float clearance = std::min(x - safe[s].lo, safe[s].hi - x);
        if (clearance < k_near_distance) b.near[here] = k_near_cost * (1.0f - clearance / k_near_distance);
      } else {
        first = -1;
      }
      while (g < gems.size() && gems[g].hi < x) ++g;
      if (g < gems.size() && gems[g].lo <= x) b.gems_at[here] = 1.0f;
    }
    for (int c = cells - 1; c >= 0; --c) {
      const size_t here = at(k, c);
      if (b.first[here] < 0) continue;
      b.last[here] = c + 1 < cells && b.first[here + 1] == b.first[here] ? b.last[here + 1] : c;
    }
  }

  // Best path from every cell and step to the horizon, worked backwards. Holding still first, then ever
  // larger moves within the span: the first of equals wins.
  b.reach.assign(at(steps + 1, 0), 0);
  b.cost.assign(at(steps + 1, 0), 0.0f);
  b.move.assign(at(steps + 1, 0), 0);
  for (int c = 0; c < cells; ++c) b.reach[at(steps, c)] = steps;
  for (int k = steps - 1; k >= 0; --k) {
    const int* first = &b.first[at(k, 0)];
    const int* last = &b.last[at(k, 0)];
    const float* near = &b.near[at(k, 0)];
    const float* gems = &b.gems_at[at(k, 0)];
    const int* next_reach = &b.reach[at(k + 1, 0)];
    const float* next_cost = &b.cost[at(k + 1, 0)];
    int* reach = &b.reach[at(k, 0)];
    float* cost = &b.cost[at(k, 0)];
    int* move = &b.move[at(k, 0)];
    for (int c = 0; c < cells; ++c) {
      int best_reach = k;
      float best_cost = 0.0f;
      int best_move = 0;
      if (first[c] >= 0) {
        const int lo = std::max(first[c], c - per_step) - c;
        const int hi = std::min(last[c], c + per_step) - c;
        for (int n = 0; n <= 2 * per_step; ++n) {
          const int m = (n % 2 == 1) ? -(n + 1) / 2 : n / 2;
          if (m < lo || m > hi) continue;
          const int to = c + m;
          const int r = next_reach[to];
          const float total = next_cost[to] + k_move_cost * static_cast<float>(std::abs(m)) +
                              std::max(near[c], near[to]) - k_gem_bonus * std::max(gems[c], gems[to]);
          const bool take = (r > best_reach) | ((r == best_reach) & (total < best_cost));
          best_reach = take ? r : best_reach;
          best_cost = take ? total : best_cost;
          best_move = take ? m : best_move;
        }
      }
      reach[c] = best_reach;
      cost[c] = best_cost;
      move[c] = best_move;
    }
  }

  // A ball already too close to a hazard has no safe first step; it still takes the move that leads to
  // the longest safe path from the next step on.
  int c = -lo_cell;
  if (const size_t start = at(0, c); b.reach[start] == 0) {
    for (int m = -per_step; m <= per_step; ++m) {
      const int to = c + m;
      if (to < 0 || to >= cells || b.first[at(0, to)] < 0) continue;
      const size_t next = at(1, to);
      if (!better(b.reach[next], b.cost[next], b.reach[start], b.cost[start])) continue;
      b.reach[start] = b.reach[next];
      b.cost[start] = b.cost[next];
      b.move[start] = m;
    }
  }

  plan.move = 0;
  plan.safe = false;
  plan.path.clear();
  plan.path.push_back(cell_x(c));
  for (int k = 0; k < steps; ++k) {
    const int move = b.move[at(k, c)];
    const int reach = b.reach[at(k, c)];
    if (k == 0) {
      plan.move = move > 0 ? 1 : move < 0 ? -1 : 0;
      plan.safe = reach == steps;
    }
    if (reach == k && k > 0) break;
    c += move;
    plan.path.push_back(cell_x(c));
  }
}

Planner::Planner() : buffers_(std::make_unique<Buffers>()) {}
Planner::~Planner() = default;

const BallPlans& Planner::plan(const Course& course, const PlanSettings& settings) {
  forecast(course, settings);
  plan_ball(course.left, course.side_speed, settings, plans_.left);
  plan_ball(course.right, course.side_speed, settings, plans_.right);
  if (plans_.left.safe && plans_.right.safe) return plans_;
  // The margins are the planner's own, beyond what touches: a ball a hair off its lattice (a frame rate
  // that is no multiple of the grid) may find no path that keeps all of them, yet one that keeps half.
  PlanSettings closer = settings;
  closer.obstacle_margin *= 0.5f;
  closer.edge_margin *= 0.5f;
  forecast(course, closer);
  if (!plans_.left.safe) plan_ball(course.left, course.side_speed, closer, plans_.left);
  if (!plans_.right.safe) plan_ball(course.right, course.side_speed, closer, plans_.right);
  return plans_;
}

}  // namespace sky
