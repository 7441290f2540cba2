#include "tools/levels/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/state/level_rules.h"
#include "tools/levels/level_geometry.h"

namespace sky {
namespace {

constexpr float k_gravity = 9.81f;
constexpr float k_late_contact = 0.2f;  // a contact can be seen a frame late at top speed
constexpr float k_fall_slack = 0.4f;    // rolling over the edge before the free fall
constexpr float k_max_follow_slope = 15.0f;
constexpr float k_gem_reach = 0.5f;  // a ball centre this close to a gem takes it
constexpr float k_inf = std::numeric_limits<float>::infinity();

std::string fmt(const char* format, double a, double b = 0.0, double c = 0.0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string level_name(int level) {
  return fmt("level %02.0f", level);
}

// Why a revive landing at a grid step is bad, kept small: one per step of the grid.
struct Landing {
  enum Code : unsigned char { good, no_track, too_high, too_low, in_track, obstacle, stuck, past_finish };
  Code code = good;
  signed char ball = 0;
  int index = -1;
  float value = 0.0f;
};

struct Lane {
  float lo;
  float hi;
};

class Checker final {
 public:
  Checker(const LevelData& level, const CheckSettings& settings, std::optional<CheckWindow> window)
      : level_(level), index_(level), s_(settings), window_(window) {
    lanes_[0] = {level.tunables.left.minX, level.tunables.left.maxX};
    lanes_[1] = {level.tunables.right.minX, level.tunables.right.maxX};
    rest_ = rest_height(level.level);
    const float finish_front = level.finish.position.z - level.finish.size.z * 0.5f - k_ball_radius;
    from_ = window ? window->from : level.start.position.z;
    to_ = window ? std::min(window->to, finish_front) : finish_front;
    steps_ = static_cast<size_t>(std::max(1.0f, std::floor((to_ - from_) / s_.step) + 1.0f));
    lateral_ = s_.side_share * level.tunables.sideSpeed * s_.step / level.tunables.forwSpeed;
    out_.z0 = from_;
    out_.step = s_.step;
    out_.seconds = level.length / level.tunables.forwSpeed;
  }

  LevelAnalysis run() {
    find_ball_heights();
    find_zones();
    for (int b = 0; b < 2; ++b) find_ways(b);
    find_landings();
    find_obstacle_ends();
    find_fall_ends();
    for (RunEnd& end : out_.ends) judge(end);
    if (!window_) check_rules();
    return std::move(out_);
  }

 private:
  float z_at(size_t k) const { return from_ + s_.step * static_cast<float>(k); }
  size_t index_at(float z) const {
    if (z <= from_) return 0;
    return static_cast<size_t>(std::ceil((z - from_) / s_.step - 1e-4f));
  }
  float ball_y(int b, size_t k) const { return ball_y_[b][k]; }

  // The ball's centre height over its own lane, for obstacles and zones.
  void find_ball_heights() {
    for (int b = 0; b < 2; ++b) {
      ball_y_[b].assign(steps_, rest_);
      for (size_t k = 0; k < steps_; ++k) {
        const float z = z_at(k);
        std::optional<float> top;
        for (size_t i : index_.pieces_near(z)) {
          const TopFace& face = index_.face(i);
          if (z < face.z0 - 0.01f || z > face.z1 + 0.01f) continue;
          if (face.x1 < lanes_[b].lo || face.x0 > lanes_[b].hi) continue;
          top = std::max(top.value_or(-k_inf), face.height_at(z));
        }
        if (top) ball_y_[b][k] = *top + k_ball_radius;
      }
    }
  }

  // A zone is surely entered when it covers one ball's whole range at that ball's height.
  std::optional<float> sure_entry(const Box& zone) const {
    const glm::vec3 half = zone.size * 0.5f;
    const float entry = zone.position.z - half.z - k_ball_radius;
    for (int b = 0; b < 2; ++b) {
      if (zone.position.x - half.x > lanes_[b].lo || zone.position.x + half.x < lanes_[b].hi) continue;
      const float y = height_near(b, zone.position.z);
      if (y < zone.position.y - half.y - k_ball_radius || y > zone.position.y + half.y + k_ball_radius)
        continue;
      return entry;
    }
    return std::nullopt;
  }

  float height_near(int b, float z) const {
    const size_t k = std::min(index_at(z), steps_ - 1);
    return ball_y(b, k);
  }

  void find_zones() {
    gate_open_.assign(level_.zones.size(), k_inf);
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      const Zone& zone = level_.zones[i];
      const std::optional<float> entry = sure_entry(zone.box);
      const float any_entry = zone.box.position.z - zone.box.size.z * 0.5f - k_ball_radius;
      switch (zone.kind) {
        case ZoneKind::nowatch:
        case ZoneKind::nowatch_collider:
          if (entry) no_revive_from_ = std::min(no_revive_from_, *entry);
          break;
        case ZoneKind::longpath:
          if (entry) long_sure_ = std::min(long_sure_, *entry);
          long_maybe_ = std::min(long_maybe_, any_entry);
          if (zone.enemy && entry) gate_open_[i] = *entry;
          break;
      }
    }
  }

  IntervalSet allowed_at(int b, size_t k, float clearance, float edge) const {
    const float z = z_at(k);
    const float z0 = z - s_.step * 0.5f, z1 = z + s_.step * 0.5f;
    IntervalSet allowed = index_.support(z, edge).intersect(Interval{lanes_[b].lo, lanes_[b].hi});
    const float y = ball_y(b, k);
    for (size_t i : index_.obstacles_near(z)) {
      if (allowed.empty()) break;
      if (const auto span = blocked_span(level_.obstacles[i], z0, z1, y, clearance))
        allowed = allowed.subtract(*span);
    }
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      const Zone& zone = level_.zones[i];
      if (!zone.enemy || z >= gate_open_[i]) continue;
      if (const auto span = blocked_span(*zone.enemy, z0, z1, y, clearance))
        allowed = allowed.subtract(*span);
    }
    return allowed;
  }

  void find_ways(int b) {
    BallWays& ways = out_.balls[b];
    ways.allowed.resize(steps_);
    for (size_t k = 0; k < steps_; ++k) ways.allowed[k] = allowed_at(b, k, s_.clearance, s_.edge_margin);

    ways.reach.resize(steps_);
    const float start_x = b == 0 ? level_.start.left_x : level_.start.right_x;
    ways.reach[0] = window_ ? ways.allowed[0] : ways.allowed[0].intersect(Interval{start_x, start_x});
    size_t blocked_at = ways.reach[0].empty() ? 0 : steps_;
    for (size_t k = 1; k < steps_; ++k) {
      ways.reach[k] = ways.reach[k - 1].dilate(lateral_).intersect(ways.allowed[k]);
      if (ways.reach[k].empty() && blocked_at == steps_) blocked_at = k;
    }
    ways.viable.resize(steps_);
    ways.viable[steps_ - 1] = ways.allowed[steps_ - 1];
    for (size_t k = steps_ - 1; k-- > 0;)
      ways.viable[k] = ways.viable[k + 1].dilate(lateral_).intersect(ways.allowed[k]);

    if (blocked_at < steps_) out_.failures.push_back(no_way_message(b, blocked_at));
  }

  std::string no_way_message(int b, size_t k) const {
    const float z = z_at(k);
    std::string why;
    const IntervalSet lane(Interval{lanes_[b].lo, lanes_[b].hi});
    if (index_.support(z, s_.edge_margin).intersect(Interval{lanes_[b].lo, lanes_[b].hi}).empty()) {
      why = "no track in its range";
    }
    for (size_t i = 0; i < level_.obstacles.size(); ++i) {
      const auto span =
          blocked_span(level_.obstacles[i], z - s_.step, z + s_.step, ball_y(b, k), s_.clearance);
      if (span && !lane.intersect(*span).empty()) why += (why.empty() ? "" : ", ") + obstacle_name(i);
    }
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      if (!level_.zones[i].enemy || z >= gate_open_[i]) continue;
      const auto span =
          blocked_span(*level_.zones[i].enemy, z - s_.step, z + s_.step, ball_y(b, k), s_.clearance);
      if (span && !lane.intersect(*span).empty()) {
        why += (why.empty() ? "" : ", ") + std::string("zones[") + std::to_string(i) + "].enemy";
      }
    }
    if (why.empty()) why = "too far to steer in time";
    return std::string(b == 0 ? "left" : "right") + fmt(" ball: no way on at z %.1f", z) + " (" + why + ")";
  }

  std::string obstacle_name(size_t i) const {
    static const char* kinds[] = {"static", "shuttle", "spinner"};
    return "obstacles[" + std::to_string(i) + "] (" + kinds[static_cast<int>(level_.obstacles[i].kind)] + ")";
  }

  // Whether a revive that leaves the balls at grid step k is good, for every step once.
  void find_landings() {
    landings_.resize(steps_);
    bad_before_.assign(steps_ + 1, 0);
    const float top_rest = rest_ - k_ball_radius;
    for (size_t k = 0; k < steps_; ++k) {
      const float z = z_at(k);
      Landing& land = landings_[k];
      const IntervalSet held = index_.support(z, s_.edge_margin);
      // Where the revive puts each ball, and where it eases out to at the start gate.
      for (int n = 0; n < 4 && land.code == Landing::good; ++n) {
        const int b = n % 2;
        const float x = (b == 0 ? -1.0f : 1.0f) * (n < 2 ? k_revive_x : k_revived_apart_x);
        const auto top = index_.surface(x, z);
        if (!held.contains(x) || !top) {
          land = {Landing::no_track, static_cast<signed char>(b), -1, x};
        } else if (*top > top_rest + 0.01f) {
          land = {Landing::too_high, static_cast<signed char>(b), -1, *top};
        } else if (*top < top_rest - s_.max_drop) {
          land = {Landing::too_low, static_cast<signed char>(b), -1, *top};
        }
        for (size_t i : index_.pieces_near(z)) {
          if (land.code != Landing::good) break;
          if (penetration(level_.track[i], {x, rest_, z}) > 0.02f) {
            land = {Landing::in_track, static_cast<signed char>(b), static_cast<int>(i), 0.0f};
          }
        }
        for (size_t i : index_.obstacles_near(z)) {
          if (land.code != Landing::good) break;
          const auto span = blocked_span(level_.obstacles[i], z, z, rest_, s_.clearance);
          if (span && x > span->lo && x < span->hi) {
            land = {Landing::obstacle, static_cast<signed char>(b), static_cast<int>(i), 0.0f};
          }
        }
        if (land.code == Landing::good && !out_.balls[b].viable[k].contains(x)) {
          land = {Landing::stuck, static_cast<signed char>(b), -1, x};
        }
      }
      bad_before_[k + 1] = bad_before_[k] + (land.code == Landing::good ? 0 : 1);
    }
  }

  std::string landing_text(const Landing& land, float z) const {
    const std::string ball = land.ball == 0 ? "left" : "right";
    std::string what;
    switch (land.code) {
      case Landing::good:
        return "";
      case Landing::no_track:
        what = fmt("no track under x %.1f", land.value);
        break;
      case Landing::too_high:
        what = fmt("the track top at y %.2f is above the revive height", land.value);
        break;
      case Landing::too_low:
        what = fmt("the track top at y %.2f is too far below the revive height", land.value);
        break;
      case Landing::in_track:
        what = "the " + ball + " ball lands inside track[" + std::to_string(land.index) + "]";
        break;
      case Landing::obstacle:
        what = "the " + ball + " ball lands on " + obstacle_name(static_cast<size_t>(land.index));
        break;
      case Landing::stuck:
        what = "the " + ball + fmt(" ball has no way on from x %.1f", land.value);
        break;
      case Landing::past_finish:
        what = "it is past the finish";
        break;
    }
    return fmt("a revive lands at z %.1f, where ", z) + what;
  }

  // The first bad landing in z0..z1, as text; empty when all are good.
  std::string first_bad_landing(float z0, float z1) const {
    if (z1 < z0) return "";
    // A window does not know what lies past it; the whole level does.
    if (z1 > to_ && !window_) return fmt("a revive lands at z %.1f, past the finish", z1);
    if (z0 > to_) return "";
    const size_t k0 = index_at(z0), k1 = std::min(index_at(z1), steps_ - 1);
    if (bad_before_[k1 + 1] == bad_before_[k0]) return "";
    for (size_t k = k0; k <= k1; ++k) {
      if (landings_[k].code != Landing::good) return landing_text(landings_[k], z_at(k));
    }
    return "";
  }

  void find_obstacle_ends() {
    // Only the steps near the obstacle's own z extent can touch it.
    const auto add_end = [&](EndKind kind, size_t index, const Box& near, auto&& span_at) {
      const float reach = near.size.z * 0.5f + k_ball_radius + s_.step;
      const size_t k0 = index_at(near.position.z - reach);
      const size_t k1 = std::min(steps_, index_at(near.position.z + reach) + 1);
      float z0 = k_inf, z1 = -k_inf;
      for (int b = 0; b < 2; ++b) {
        for (size_t k = k0; k < k1; ++k) {
          const float z = z_at(k);
          const auto span = span_at(z, ball_y(b, k));
          if (!span) continue;
          const IntervalSet where =
              index_.support(z, 0.0f).intersect(Interval{lanes_[b].lo, lanes_[b].hi}).intersect(*span);
          if (where.empty()) continue;
          z0 = std::min(z0, z);
          z1 = std::max(z1, z);
        }
      }
      if (z0 > z1) return;
      out_.ends.push_back({kind, static_cast<int>(index), -1, z0, z1 + k_late_contact, true, true, ""});
    };
    for (size_t i = 0; i < level_.obstacles.size(); ++i) {
      add_end(EndKind::obstacle, i, sweep_box(level_.obstacles[i]), [&](float z, float y) {
        return blocked_span(level_.obstacles[i], z - s_.step * 0.5f, z + s_.step * 0.5f, y, 0.0f);
      });
    }
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      if (!level_.zones[i].enemy) continue;
      add_end(EndKind::enemy, i, *level_.zones[i].enemy, [&](float z, float y) -> std::optional<Interval> {
        if (z >= gate_open_[i]) return std::nullopt;
        return blocked_span(*level_.zones[i].enemy, z - s_.step * 0.5f, z + s_.step * 0.5f, y, 0.0f);
      });
    }
  }

  void find_fall_ends() {
    for (int b = 0; b < 2; ++b) {
      bool open = false;
      for (size_t k = 0; k < steps_; ++k) {
        const float z = z_at(k);
        IntervalSet bare(Interval{lanes_[b].lo, lanes_[b].hi});
        const IntervalSet held = index_.support(z, 0.0f);
        for (const Interval& part : held.parts()) bare = bare.subtract(part);
        const bool falls = bare.width() > 0.01f;
        if (falls && !open) out_.ends.push_back({EndKind::fall, -1, b, z, z, true, true, ""});
        if (falls) out_.ends.back().z1 = z;
        open = falls;
      }
    }
  }

  // Looks at every landing a revive can make after this end, unless no revive is offered there.
  void judge(RunEnd& end) {
    if (end.z0 >= no_revive_from_) {
      end.revive = false;
      return;
    }
    const float last = std::min(end.z1, no_revive_from_);
    std::string fault;
    if (end.kind != EndKind::fall) {
      const float d = revive_ahead(level_.level, end.kind, false);
      fault = first_bad_landing(end.z0 + d, last + d);
      if (fault.empty()) fault = enemy_fault(end.z0, last, d, d);
    } else {
      const float forw = level_.tunables.forwSpeed;
      const float fall_revive = revive_ahead(level_.level, EndKind::fall, false);
      const float long_fall_revive = revive_ahead(level_.level, EndKind::fall, true);
      const size_t k = std::min(index_at(end.z0), steps_ - 1);
      const float t_free = std::sqrt(2.0f * std::max(0.1f, ball_y(end.ball, k) - k_fall_height) / k_gravity);
      const float soonest = forw * 0.8f * t_free, latest = forw * (t_free + k_fall_slack);
      // Before a long-path zone is surely entered a fall revives 5 ahead; once it may have been entered
      // (the other ball rolls on while this one falls), 8.
      if (end.z0 < long_sure_) {
        const float leave_last = std::min(last, long_sure_);
        fault = first_bad_landing(end.z0 + soonest + fall_revive, leave_last + latest + fall_revive);
        if (fault.empty())
          fault = enemy_fault(end.z0, leave_last, soonest + fall_revive, latest + fall_revive);
      }
      if (fault.empty() && last + latest >= long_maybe_) {
        const float leave_first = std::max(end.z0, long_maybe_ - latest);
        fault = first_bad_landing(leave_first + soonest + long_fall_revive, last + latest + long_fall_revive);
        if (fault.empty()) {
          fault = enemy_fault(leave_first, last, soonest + long_fall_revive, latest + long_fall_revive);
        }
      }
    }
    end.safe = fault.empty();
    end.fault = fault;
    if (!end.safe) out_.failures.push_back(end_name(end) + ": " + fault + "; mark the stretch no-revive");
  }

  // A gate's enemy is still there for runs that end before its zone; a revive must not land on it.
  std::string enemy_fault(float ends_from, float ends_to, float ahead_min, float ahead_max) const {
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      const Zone& zone = level_.zones[i];
      if (!zone.enemy || ends_from >= gate_open_[i]) continue;
      const float land0 = ends_from + ahead_min, land1 = std::min(ends_to, gate_open_[i]) + ahead_max;
      for (float z = land0; z <= land1; z += s_.step) {
        for (float x : {-k_revive_x, k_revive_x, -k_revived_apart_x, k_revived_apart_x}) {
          const auto span = blocked_span(*zone.enemy, z, z, rest_, s_.clearance);
          if (span && x > span->lo && x < span->hi) {
            return fmt("a revive lands at z %.1f, on zones[%.0f].enemy", z, static_cast<double>(i));
          }
        }
      }
    }
    return "";
  }

  std::string end_name(const RunEnd& end) const {
    switch (end.kind) {
      case EndKind::obstacle:
        return obstacle_name(static_cast<size_t>(end.index));
      case EndKind::enemy:
        return "zones[" + std::to_string(end.index) + "].enemy";
      case EndKind::fall:
        break;
    }
    return std::string(end.ball == 0 ? "left" : "right") +
           fmt(" ball falls at z %.1f to %.1f", end.z0, end.z1);
  }

  void fail(const std::string& what) { out_.failures.push_back(what); }

  void check_rules() {
    const Tunables& t = level_.tunables;
    if (out_.seconds < s_.min_seconds || out_.seconds > s_.max_seconds) {
      fail(fmt("length: the run lasts %.1f s at forwSpeed %g; runs last %.0f", out_.seconds, t.forwSpeed,
               s_.min_seconds) +
           fmt(" to %.0f s", s_.max_seconds));
    }
    if (std::abs(level_.start.position.y - rest_) > 0.01f) {
      fail(fmt("start.position.y: must be %.1f, the resting height of this level", rest_));
    }
    if (t.left.maxX < -k_revive_x || t.left.minX > -k_revive_x) {
      fail("tunables.left: must hold x -0.3, where a revive puts the left ball");
    }
    if (t.right.minX > k_revive_x || t.right.maxX < k_revive_x) {
      fail("tunables.right: must hold x 0.3, where a revive puts the right ball");
    }
    if (level_.start.left_x < t.left.minX || level_.start.left_x > t.left.maxX) {
      fail("start.left_x: must lie in the left ball's range");
    }
    if (level_.start.right_x < t.right.minX || level_.start.right_x > t.right.maxX) {
      fail("start.right_x: must lie in the right ball's range");
    }
    for (int b = 0; b < 2; ++b) {
      const float x = b == 0 ? level_.start.left_x : level_.start.right_x;
      const auto top = index_.surface(x, level_.start.position.z);
      if (!top || std::abs(*top + k_ball_radius - rest_) > 0.01f) {
        fail(std::string(b == 0 ? "left" : "right") +
             " ball: the track under its start is not at its resting height");
      }
    }
    check_track_shape();
    check_calm();
    check_finish();
    check_gems();
    check_gates();
    check_clearances();
  }

  // A ball left where it starts or where a held key puts it either meets a still block or passes it by
  // a margin a player can see; a block that misses a resting ball by a hair, or catches it by one, reads
  // as the other.
  void check_clearances() {
    for (size_t i = 0; i < level_.obstacles.size(); ++i) {
      const Obstacle& o = level_.obstacles[i];
      if (o.kind != ObstacleKind::static_block) continue;
      const float z0 = o.position.z - o.size.z * 0.5f, z1 = o.position.z + o.size.z * 0.5f;
      const size_t k = index_at(o.position.z);
      if (k >= steps_) continue;
      for (int b = 0; b < 2; ++b) {
        const auto span = blocked_span(o, z0, z1, ball_y(b, k), 0.0f);
        if (!span) continue;
        const float start = b == 0 ? level_.start.left_x : level_.start.right_x;
        for (float x : {start, lanes_[b].lo, lanes_[b].hi}) {
          const float edge = std::min(std::abs(x - span->lo), std::abs(x - span->hi));
          if (edge >= s_.readable) continue;
          fail(obstacle_name(i) + fmt(": its reach ends %.3f from x %.2f, where the ", edge, x) +
               (b == 0 ? "left" : "right") + fmt(" ball can be left; keep %.2f either way", s_.readable));
          break;
        }
      }
    }
  }

  void check_track_shape() {
    const bool flat = !camera_follows_height(level_.level);
    const float top_rest = rest_ - k_ball_radius;
    for (size_t i = 0; i < level_.track.size(); ++i) {
      const TrackPiece& piece = level_.track[i];
      const TopFace face = top_face(piece);
      const std::string name = "track[" + std::to_string(i) + "]";
      if (flat && (piece.slope != 0.0f || std::abs(face.y0 - top_rest) > 0.005f)) {
        fail(name + fmt(": must be flat with its top at y %.2f: the camera keeps its height in this level",
                        top_rest));
      }
      if (std::abs(piece.slope) > k_max_follow_slope) {
        fail(name + fmt(".slope: %.1f degrees is steeper than a ball rolls (at most %.0f)", piece.slope,
                        k_max_follow_slope));
      }
      // A ball cannot climb a step: a piece that starts where another ends may not start higher.
      for (size_t j = 0; j < level_.track.size(); ++j) {
        const TopFace next = top_face(level_.track[j]);
        if (j == i || std::abs(next.z0 - face.z1) > 0.05f || next.x1 <= face.x0 || next.x0 >= face.x1)
          continue;
        if (next.y0 > face.y1 + 0.05f) {
          fail("track[" + std::to_string(j) + fmt("]: starts %.2f above the end of ", next.y0 - face.y1) +
               name + ": a ball cannot climb a step");
        }
      }
    }
  }

  void check_calm() {
    const float calm_until = level_.start.position.z + s_.calm_seconds * level_.tunables.forwSpeed;
    for (const RunEnd& end : out_.ends) {
      if (end.z0 < calm_until) {
        fail(end_name(end) +
             fmt(": can end a run at z %.1f, within the calm first %.0f s", end.z0, s_.calm_seconds));
      }
    }
  }

  void check_finish() {
    const Box& f = level_.finish;
    if (f.position.x - f.size.x * 0.5f > lanes_[0].lo || f.position.x + f.size.x * 0.5f < lanes_[0].hi) {
      fail("finish: must span the left ball's whole range, or the ball can roll past it");
    }
    const float y = height_near(0, f.position.z);
    if (y < f.position.y - f.size.y * 0.5f - k_ball_radius ||
        y > f.position.y + f.size.y * 0.5f + k_ball_radius) {
      fail("finish: must stand where the left ball rolls");
    }
    for (int b = 0; b < 2; ++b) {
      const IntervalSet held = index_.support(f.position.z + f.size.z, 0.0f);
      if (held.intersect(Interval{lanes_[b].lo, lanes_[b].hi}).width() <
          lanes_[b].hi - lanes_[b].lo - 0.01f) {
        fail("finish: the track must run on past it under both balls");
      }
    }
  }

  void check_gems() {
    for (size_t i = 0; i < level_.gems.size(); ++i) {
      const glm::vec3& p = level_.gems[i].position;
      const size_t k = index_at(p.z);
      bool taken = false;
      for (int b = 0; b < 2 && !taken && k < steps_; ++b) {
        if (std::abs(p.y - ball_y(b, k)) > 0.9f) continue;
        const IntervalSet safe = out_.balls[b].reach[k].intersect(out_.balls[b].viable[k]);
        taken = !safe.intersect(Interval{p.x - k_gem_reach, p.x + k_gem_reach}).empty();
      }
      if (!taken) fail("gems[" + std::to_string(i) + "]: no ball can take it and still reach the finish");
    }
  }

  void check_gates() {
    for (size_t i = 0; i < level_.zones.size(); ++i) {
      const Zone& zone = level_.zones[i];
      if (!zone.enemy) continue;
      if (gate_open_[i] == k_inf) {
        fail("zones[" + std::to_string(i) +
             "]: a ball can miss this gate's zone, so its enemy stays in the way");
      } else if (zone.enemy->position.z - zone.enemy->size.z * 0.5f - k_ball_radius < gate_open_[i] + 1.0f) {
        fail("zones[" + std::to_string(i) + "].enemy: must stand well beyond its zone, which opens it");
      }
    }
  }

  const LevelData& level_;
  LevelIndex index_;
  CheckSettings s_;
  std::optional<CheckWindow> window_;
  Lane lanes_[2];
  float rest_ = 0.9f;
  float from_ = 0.0f, to_ = 0.0f;
  size_t steps_ = 1;
  float lateral_ = 0.0f;
  std::vector<float> ball_y_[2];
  std::vector<float> gate_open_;
  float no_revive_from_ = k_inf;
  float long_sure_ = k_inf;
  float long_maybe_ = k_inf;
  std::vector<Landing> landings_;
  std::vector<int> bad_before_;
  LevelAnalysis out_;
};

}  // namespace

float revive_ahead(int level, EndKind kind, bool long_path) {
  return revive_placement(kind == EndKind::fall, long_path, level).distance;
}

LevelAnalysis analyse_level(const LevelData& level, const CheckSettings& settings,
                            std::optional<CheckWindow> window) {
  return Checker(level, settings, window).run();
}

std::string report_line(const LevelData& level, const LevelAnalysis& analysis) {
  int safe = 0, no_revive = 0;
  for (const RunEnd& end : analysis.ends) {
    if (!end.revive) {
      ++no_revive;
    } else if (end.safe) {
      ++safe;
    }
  }
  std::string line = level_name(level.level) + (analysis.ok() ? "  ok    " : "  FAIL  ");
  line += fmt("%5.1f s  %3.0f run ends: ", analysis.seconds, static_cast<double>(analysis.ends.size()));
  line += fmt("%.0f revive-safe, %.0f no-revive", safe, no_revive);
  if (!analysis.ok()) {
    line +=
        fmt("  (%.0f faults) ", static_cast<double>(analysis.failures.size())) + analysis.failures.front();
  }
  return line;
}

}  // namespace sky
