/*
 * Works out, step by step along the grid, where each ball's centre may be, can get to and can
 * still finish from. Heights come first, as find_zones uses them to decide which zones are surely
 * entered; find_ways needs both the heights and the gate openings. Its reach and viable sets are
 * what the revive, gem and gate-side checks later build on.
 */
#include "tools/levels/level_checker.h"

#include <algorithm>

namespace sky::checks {

// Gives one height per step and lane: that of the highest piece under any part of the lane. Over a
// gap the height falls back to rest_, so later lookups have a value there too.
void Checker::find_ball_heights() {
  for (int b = 0; b < 2; ++b) {
    ball_y_[b].assign(steps_, rest_);
    for (size_t k = 0; k < steps_; ++k) {
      const float z = z_at(k);
      std::optional<float> top;
      for (size_t i : index_.pieces_near(z)) {
        const TopFace& face = index_.face(i);
        // The small slack lets a step that falls on a seam find the pieces on both sides despite
        // rounding.
        if (z < face.z0 - 0.01f || z > face.z1 + 0.01f) continue;
        if (face.x1 < lanes_[b].lo || face.x0 > lanes_[b].hi) continue;
        top = std::max(top.value_or(-k_inf), face.height_at(z));
      }
      if (top) ball_y_[b][k] = *top + k_ball_radius;
    }
  }
}

// One ball that cannot avoid the zone is enough. The z returned is that of the ball's centre when
// its front touches the near face, hence the radius.
std::optional<float> Checker::sure_entry(const Box& zone) const {
  const glm::vec3 half = zone.size * 0.5f;
  const float entry = zone.position.z - half.z - k_ball_radius;
  for (int b = 0; b < 2; ++b) {
    // If any of the lane is left uncovered, the ball could steer round the zone.
    if (zone.position.x - half.x > lanes_[b].lo || zone.position.x + half.x < lanes_[b].hi) continue;
    const float y = height_near(b, zone.position.z);
    if (y < zone.position.y - half.y - k_ball_radius || y > zone.position.y + half.y + k_ball_radius)
      continue;
    return entry;
  }
  return std::nullopt;
}

// Past the end of the grid this gives the last step's height, so callers may pass a z beyond it.
float Checker::height_near(int b, float z) const {
  const size_t k = std::min(index_at(z), steps_ - 1);
  return ball_y(b, k);
}

// Keeps the earliest z for each effect, so the order of the zones does not matter. An opening left
// at infinity means the enemy stays.
void Checker::find_zones() {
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
        // long_sure_ takes only zones a ball cannot miss; long_maybe_ takes any, as a ball might
        // enter them. Between the two, judge has to test both revive distances.
        if (entry) long_sure_ = std::min(long_sure_, *entry);
        long_maybe_ = std::min(long_maybe_, any_entry);
        if (zone.enemy && entry) gate_open_[i] = *entry;
        break;
    }
  }
}

// Starts from the supported part of the lane and cuts out what obstacles and standing enemies
// block.
IntervalSet Checker::allowed_at(int b, size_t k, float clearance, float edge) const {
  const float z = z_at(k);
  // Half a step either way makes neighbouring steps meet, so a thin block cannot slip between
  // them: with step 0.5, z 10 covers 9.75 to 10.25 and the next step starts at 10.25.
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
    if (const auto span = blocked_span(*zone.enemy, z0, z1, y, clearance)) allowed = allowed.subtract(*span);
  }
  return allowed;
}

void Checker::find_ways(int b) {
  BallWays& ways = out_.balls[b];
  ways.allowed.resize(steps_);
  for (size_t k = 0; k < steps_; ++k) ways.allowed[k] = allowed_at(b, k, s_.clearance, s_.edge_margin);

  ways.reach.resize(steps_);
  const float start_x = b == 0 ? level_.start.left_x : level_.start.right_x;
  // A window may begin mid-level, where the ball could be at any allowed x; a whole level begins
  // at one exact x.
  ways.reach[0] = window_ ? ways.allowed[0] : ways.allowed[0].intersect(Interval{start_x, start_x});
  // The value steps_ stands for not blocked; only the first empty step is reported.
  size_t blocked_at = ways.reach[0].empty() ? 0 : steps_;
  for (size_t k = 1; k < steps_; ++k) {
    ways.reach[k] = ways.reach[k - 1].dilate(lateral_).intersect(ways.allowed[k]);
    if (ways.reach[k].empty() && blocked_at == steps_) blocked_at = k;
  }
  ways.viable.resize(steps_);
  ways.viable[steps_ - 1] = ways.allowed[steps_ - 1];
  // Testing before the decrement lets the unsigned k run from steps_ - 2 down to 0 without
  // wrapping.
  for (size_t k = steps_ - 1; k-- > 0;)
    ways.viable[k] = ways.viable[k + 1].dilate(lateral_).intersect(ways.allowed[k]);

  if (blocked_at < steps_) out_.failures.push_back(no_way_message(b, blocked_at));
}

// Names whatever touches the lane around the blocked step, even if it leaves part of the lane
// open. It looks a full step either way, wider than allowed_at, and blames steering only when
// nothing was found.
std::string Checker::no_way_message(int b, size_t k) const {
  const float z = z_at(k);
  std::string why;
  const IntervalSet lane(Interval{lanes_[b].lo, lanes_[b].hi});
  if (index_.support(z, s_.edge_margin).intersect(Interval{lanes_[b].lo, lanes_[b].hi}).empty()) {
    why = "no track in its range";
  }
  for (size_t i = 0; i < level_.obstacles.size(); ++i) {
    const auto span = blocked_span(level_.obstacles[i], z - s_.step, z + s_.step, ball_y(b, k), s_.clearance);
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

std::string Checker::obstacle_name(size_t i) const {
  // Indexed by the enum's value, so the order here must follow ObstacleKind.
  static const char* kinds[] = {"static", "shuttle", "spinner"};
  return "obstacles[" + std::to_string(i) + "] (" + kinds[static_cast<int>(level_.obstacles[i].kind)] + ")";
}

}  // namespace sky::checks
