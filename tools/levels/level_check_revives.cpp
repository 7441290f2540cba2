/*
 * Finds where a run can end and tests whether the revives that may follow land well. find_landings
 * grades the grid steps once, using the viable sets in out_.balls, and leaves a running count of
 * bad steps. The two end finders append stretches to out_.ends, and judge turns such a stretch
 * into a range of landing z, which it passes to first_bad_landing and enemy_fault. So ball
 * heights, gate openings, viable sets and landings must be ready before judge is called.
 */
#include "tools/levels/level_checker.h"

#include <algorithm>

#include "game/state/level_rules.h"

namespace sky::checks {

// The four passes of n take the left and right ball at their raw revive x (0, 1), then both at
// their clamped x (2, 3). Each test is skipped once a fault is set, so a step keeps the first
// fault found.
void Checker::find_landings() {
  landings_.resize(steps_);
  bad_before_.assign(steps_ + 1, 0);
  // The height of a track top that would carry a ball resting at rest_; surfaces are compared with
  // this, not with the ball's centre.
  const float top_rest = rest_ - k_ball_radius;
  for (size_t k = 0; k < steps_; ++k) {
    const float z = z_at(k);
    Landing& land = landings_[k];
    const IntervalSet held = index_.support(z, s_.edge_margin);
    // Where the revive puts each ball, and where its clamp sets it in the first frame.
    for (int n = 0; n < 4 && land.code == Landing::good; ++n) {
      const int b = n % 2;
      const float x = revived_x(b, n >= 2);
      const auto top = index_.surface(x, z);
      // The missing-surface case must come first, as the height tests after it read *top.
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
        // Both z arguments are the same because the ball is set down at one point here; the path
        // finding in allowed_at spans a whole step instead.
        const auto span = blocked_span(level_.obstacles[i], z, z, rest_, s_.clearance);
        if (span && x > span->lo && x < span->hi) {
          land = {Landing::obstacle, static_cast<signed char>(b), static_cast<int>(i), 0.0f};
        }
      }
      // The ball goes on from where the clamp sets it.
      if (land.code == Landing::good && n >= 2 && !out_.balls[b].viable[k].contains(x)) {
        land = {Landing::stuck, static_cast<signed char>(b), -1, x};
      }
    }
    // A prefix count: the bad steps in k0..k1 are bad_before_[k1 + 1] - bad_before_[k0]. For good,
    // bad, good it holds 0, 0, 1, 1, so steps 0..2 give 1 - 0 = 1.
    bad_before_[k + 1] = bad_before_[k] + (land.code == Landing::good ? 0 : 1);
  }
}

// What land.value means depends on the code: an x for no_track and stuck, a track height for
// too_high and too_low. The in_track and obstacle codes use land.index instead.
std::string Checker::landing_text(const Landing& land, float z) const {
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

// An inverted range counts as good. In a whole level any range that runs past to_ is bad at once,
// before the grid is looked at.
std::string Checker::first_bad_landing(float z0, float z1) const {
  if (z1 < z0) return "";
  // A window does not know what lies past it; the whole level does.
  if (z1 > to_ && !window_) return fmt("a revive lands at z %.1f, past the finish", z1);
  if (z0 > to_) return "";
  // index_at rounds up, so the range ends on the first step at or after z1, held to the last step
  // of the grid.
  const size_t k0 = index_at(z0), k1 = std::min(index_at(z1), steps_ - 1);
  // The prefix count answers the common question without a walk; the loop below only runs to find
  // which step to name.
  if (bad_before_[k1 + 1] == bad_before_[k0]) return "";
  for (size_t k = k0; k <= k1; ++k) {
    if (landings_[k].code != Landing::good) return landing_text(landings_[k], z_at(k));
  }
  return "";
}

// An obstacle or enemy yields at most one end, from the first to the last step where either ball
// can touch it, so its ball field is -1. Clearance and edge margin are 0 here: this looks for real
// contact, not for a comfortable way past.
void Checker::find_obstacle_ends() {
  // Only the steps near the obstacle's own z extent can touch it.
  const auto add_end = [&](EndKind kind, size_t index, const Box& near, auto&& span_at) {
    // The extra step leaves room for the spans below, which look half a step to either side of z.
    const float reach = near.size.z * 0.5f + k_ball_radius + s_.step;
    const size_t k0 = index_at(near.position.z - reach);
    const size_t k1 = std::min(steps_, index_at(near.position.z + reach) + 1);
    // The range starts inverted and stays so if no step touches, which is what the z0 > z1 test
    // detects.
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
      // From the gate's opening z on, the enemy is gone. A gate that can be missed keeps an
      // infinite opening, so its enemy counts along the whole grid.
      if (z >= gate_open_[i]) return std::nullopt;
      return blocked_span(*level_.zones[i].enemy, z - s_.step * 0.5f, z + s_.step * 0.5f, y, 0.0f);
    });
  }
}

// A ball can fall wherever more than 0.01 of its lane's width has no track. Neighbouring bare
// steps merge: with bare steps at z 10, 10.5 and 11 the end runs from 10 to 11.
void Checker::find_fall_ends() {
  for (int b = 0; b < 2; ++b) {
    bool open = false;
    for (size_t k = 0; k < steps_; ++k) {
      const float z = z_at(k);
      IntervalSet bare(Interval{lanes_[b].lo, lanes_[b].hi});
      const IntervalSet held = index_.support(z, 0.0f);
      for (const Interval& part : held.parts()) bare = bare.subtract(part);
      const bool falls = bare.width() > 0.01f;
      // This push must precede the z1 update: back() is then the stretch now open, since open is
      // reset for each ball.
      if (falls && !open) out_.ends.push_back({EndKind::fall, -1, b, z, z, true, true, ""});
      if (falls) out_.ends.back().z1 = z;
      open = falls;
    }
  }
}

// An end that starts where no revive is offered needs no landing. One that starts earlier but runs
// into that part is judged only up to no_revive_from_.
void Checker::judge(RunEnd& end) {
  if (end.z0 >= no_revive_from_) {
    end.revive = false;
    return;
  }
  const float last = std::min(end.z1, no_revive_from_);
  std::string fault;
  if (end.kind != EndKind::fall) {
    // A hit revives at a fixed distance ahead, so the landing range is the end's own range moved
    // by d.
    const float d = revive_ahead(level_.level, end.kind, false);
    fault = first_bad_landing(end.z0 + d, last + d);
    if (fault.empty()) fault = enemy_fault(end.z0, last, d, d);
  } else {
    const float forw = level_.tunables.forwSpeed;
    const float fall_revive = revive_ahead(level_.level, EndKind::fall, false);
    const float long_fall_revive = revive_ahead(level_.level, EndKind::fall, true);
    const size_t k = std::min(index_at(end.z0), steps_ - 1);
    // Fall time is sqrt(2h / g), with h kept at 0.1 or more so that the root stays real. A drop of
    // 4.905 takes 1 s.
    const float t_free = std::sqrt(2.0f * std::max(0.1f, ball_y(end.ball, k) - k_fall_height) / k_gravity);
    // The balls keep rolling during the fall, so the landing is uncertain. At speed 10 with a 1 s
    // fall, soonest is 8 and latest is 10 * 1.4 = 14.
    const float soonest = forw * 0.8f * t_free, latest = forw * (t_free + k_fall_slack);
    // Before a long-path zone is surely entered a fall revives 5 ahead; once it may have been entered
    // (the other ball rolls on while this one falls), 8.
    if (end.z0 < long_sure_) {
      const float leave_last = std::min(last, long_sure_);
      fault = first_bad_landing(end.z0 + soonest + fall_revive, leave_last + latest + fall_revive);
      if (fault.empty()) fault = enemy_fault(end.z0, leave_last, soonest + fall_revive, latest + fall_revive);
    }
    if (fault.empty() && last + latest >= long_maybe_) {
      // Only falls from here on can reach the long-path zone before the revive. With long_maybe_
      // at 100 and latest at 14, that is z 86, unless the end starts later.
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

float Checker::revived_x(int b, bool clamped) const {
  const float x = b == 0 ? -k_revive_x : k_revive_x;
  return clamped ? std::clamp(x, lanes_[b].lo, lanes_[b].hi) : x;
}

// Gate enemies are tested apart from landings_, because whether one is present depends on where
// the run ended, not only on where the revive lands. Runs that end at or after the opening are
// left out, hence the cap on ends_to.
std::string Checker::enemy_fault(float ends_from, float ends_to, float ahead_min, float ahead_max) const {
  for (size_t i = 0; i < level_.zones.size(); ++i) {
    const Zone& zone = level_.zones[i];
    if (!zone.enemy || ends_from >= gate_open_[i]) continue;
    const float land0 = ends_from + ahead_min, land1 = std::min(ends_to, gate_open_[i]) + ahead_max;
    for (float z = land0; z <= land1; z += s_.step) {
      for (float x : {revived_x(0, false), revived_x(1, false), revived_x(0, true), revived_x(1, true)}) {
        const auto span = blocked_span(*zone.enemy, z, z, rest_, s_.clearance);
        if (span && x > span->lo && x < span->hi) {
          return fmt("a revive lands at z %.1f, on zones[%.0f].enemy", z, static_cast<double>(i));
        }
      }
    }
  }
  return "";
}

std::string Checker::end_name(const RunEnd& end) const {
  switch (end.kind) {
    case EndKind::obstacle:
      return obstacle_name(static_cast<size_t>(end.index));
    case EndKind::enemy:
      return "zones[" + std::to_string(end.index) + "].enemy";
    case EndKind::fall:
      break;
  }
  return std::string(end.ball == 0 ? "left" : "right") + fmt(" ball falls at z %.1f to %.1f", end.z0, end.z1);
}

}  // namespace sky::checks
