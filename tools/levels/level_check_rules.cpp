/*
 * Holds a level to the design rules and adds a failure text for what breaks them. check_rules does
 * the plain number checks itself, then calls the helpers, which read what earlier steps left
 * behind: out_.ends, the reach and viable sets, ball heights and gate openings. It must therefore
 * come after those steps. A failed check does not stop the ones after it, so one pass can report
 * several faults.
 */
#include "tools/levels/level_checker.h"

#include <algorithm>

#include "game/state/level_rules.h"

namespace sky::checks {

void Checker::check_rules() {
  const Tunables& t = level_.tunables;
  if (out_.seconds < s_.min_seconds || out_.seconds > s_.max_seconds) {
    fail(fmt("length: the run lasts %.1f s at forwSpeed %g; runs last %.0f", out_.seconds, t.forwSpeed,
             s_.min_seconds) +
         fmt(" to %.0f s", s_.max_seconds));
  }
  if (std::abs(level_.start.position.y - rest_) > 0.01f) {
    fail(fmt("start.position.y: must be %.1f, the resting height of this level", rest_));
  }
  // Compared exactly, with no tolerance: a range that is off by a rounding error fails. The left
  // lane is the mirror of the right, so its minX is the negative of the outer bound.
  if (t.left.minX != -k_lane_outer || t.left.maxX != -k_lane_inner || t.right.minX != k_lane_inner ||
      t.right.maxX != k_lane_outer) {
    fail(fmt("tunables: the balls' ranges must be -%.2f..-%.2f and ", k_lane_outer, k_lane_inner) +
         fmt("%.2f..%.2f, the game's lanes, which keep the balls apart", k_lane_inner, k_lane_outer));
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
    // The surface height is that of the track top, so the radius is added to compare ball centres.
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

// For each still block, this takes the x span it blocks over its full length, then measures how
// far the ball's three likely resting places (its start and both ends of its lane) lie from the
// span's edges.
void Checker::check_clearances() {
  for (size_t i = 0; i < level_.obstacles.size(); ++i) {
    const Obstacle& o = level_.obstacles[i];
    if (o.kind != ObstacleKind::static_block) continue;
    const float z0 = o.position.z - o.size.z * 0.5f, z1 = o.position.z + o.size.z * 0.5f;
    const size_t k = index_at(o.position.z);
    // A block centred past the grid has no ball height to test against.
    if (k >= steps_) continue;
    for (int b = 0; b < 2; ++b) {
      const auto span = blocked_span(o, z0, z1, ball_y(b, k), 0.0f);
      if (!span) continue;
      const float start = b == 0 ? level_.start.left_x : level_.start.right_x;
      for (float x : {start, lanes_[b].lo, lanes_[b].hi}) {
        // The distance has no sign, so a near miss and a near hit are treated alike. For a span of
        // -1.0 to 1.0 and x -1.2, the edges are 0.2 and 2.2 away, and 0.2 counts.
        const float edge = std::min(std::abs(x - span->lo), std::abs(x - span->hi));
        if (edge >= s_.readable) continue;
        fail(obstacle_name(i) + fmt(": its reach ends %.3f from x %.2f, where the ", edge, x) +
             (b == 0 ? "left" : "right") + fmt(" ball can be left; keep %.2f either way", s_.readable));
        // One message for a ball and block is enough; the other resting places are not looked at.
        break;
      }
    }
  }
}

// Works on the pieces' top faces. Where the camera keeps its height, the pieces must be level with
// the resting height; slope and step limits hold in all levels.
void Checker::check_track_shape() {
  const bool flat = !camera_follows_height(level_.level);
  const float top_rest = rest_ - k_ball_radius;
  for (size_t i = 0; i < level_.track.size(); ++i) {
    const TrackPiece& piece = level_.track[i];
    const TopFace face = top_face(piece);
    const std::string name = "track[" + std::to_string(i) + "]";
    if (flat && (piece.slope != 0.0f || std::abs(face.y0 - top_rest) > 0.005f)) {
      fail(name +
           fmt(": must be flat with its top at y %.2f: the camera keeps its height in this level", top_rest));
    }
    if (std::abs(piece.slope) > k_max_follow_slope) {
      fail(name + fmt(".slope: %.1f degrees is steeper than a ball rolls (at most %.0f)", piece.slope,
                      k_max_follow_slope));
    }
    // A ball cannot climb a step: a piece that starts where another ends may not start higher.
    for (size_t j = 0; j < level_.track.size(); ++j) {
      const TopFace next = top_face(level_.track[j]);
      // Keeps only pairs where the second piece starts within 0.05 of the first one's end and they
      // overlap sideways; touching along an edge is no overlap. Pieces are compared pairwise, so
      // their order in the list does not matter.
      if (j == i || std::abs(next.z0 - face.z1) > 0.05f || next.x1 <= face.x0 || next.x0 >= face.x1) continue;
      // Only upward steps fail. After an end at y 0.40, a start at 0.50 is refused and one at 0.44
      // is let through; a drop of any size passes here.
      if (next.y0 > face.y1 + 0.05f) {
        fail("track[" + std::to_string(j) + fmt("]: starts %.2f above the end of ", next.y0 - face.y1) +
             name + ": a ball cannot climb a step");
      }
    }
  }
}

// Bounds the first end from both sides: not inside the calm stretch, and not too long after it. It
// then asks for a gem line for each ball within that stretch.
void Checker::check_calm() {
  const float forw = level_.tunables.forwSpeed;
  // With 3 calm seconds at speed 10 and a start at z 0, this is z 30.
  const float calm_until = level_.start.position.z + s_.calm_seconds * forw;
  float first_end = k_inf;
  for (const RunEnd& end : out_.ends) {
    first_end = std::min(first_end, end.z0);
    if (end.z0 < calm_until) {
      fail(end_name(end) +
           fmt(": can end a run at z %.1f, within the calm first %.1f s", end.z0, s_.calm_seconds));
    }
  }
  // Without any ends first_end is still infinite, so the empty case is kept out of this message.
  if (!out_.ends.empty() && first_end > calm_until + s_.idea_within * forw) {
    fail(fmt("run-up: nothing happens until z %.1f, more than %.1f s after the calm run-up", first_end,
             s_.idea_within));
  }
  for (int b = 0; b < 2; ++b) {
    const float start = b == 0 ? level_.start.left_x : level_.start.right_x;
    int line = 0;
    float swing = 0.0f;
    for (const Gem& gem : level_.gems) {
      const glm::vec3& p = gem.position;
      // The lane is widened by the gem reach, since a ball at the lane's edge still takes a gem
      // slightly outside it.
      if (p.z >= calm_until || p.x < lanes_[b].lo - k_gem_reach || p.x > lanes_[b].hi + k_gem_reach) continue;
      ++line;
      // Swing is the farthest sideways distance from the ball's start, not the spread between
      // gems: gems at -1.2 and -1.9 with a start at -1.2 give 0.7.
      swing = std::max(swing, std::abs(p.x - start));
    }
    if (line < s_.run_up_gems || swing < s_.run_up_swing) {
      fail(std::string("run-up: the ") + (b == 0 ? "left" : "right") +
           fmt(" ball has %.0f gems in the calm first %.1f s, swinging %.2f from its start", line,
               s_.calm_seconds, swing) +
           fmt("; it needs a line of %.0f that swings %.2f", s_.run_up_gems, s_.run_up_swing));
    }
  }
}

// Width and height are tested for the left ball alone, while the track past the finish must carry
// both.
void Checker::check_finish() {
  const Box& f = level_.finish;
  if (f.position.x - f.size.x * 0.5f > lanes_[0].lo || f.position.x + f.size.x * 0.5f < lanes_[0].hi) {
    fail("finish: must span the left ball's whole range, or the ball can roll past it");
  }
  // The finish box is grown by a ball radius above and below, so a ball that only grazes it still
  // counts.
  const float y = height_near(0, f.position.z);
  if (y < f.position.y - f.size.y * 0.5f - k_ball_radius ||
      y > f.position.y + f.size.y * 0.5f + k_ball_radius) {
    fail("finish: must stand where the left ball rolls");
  }
  for (int b = 0; b < 2; ++b) {
    // The sample lies one finish length past its centre: for a finish at z 100 that is 2 long, its
    // far face is at 101 and the sample at 102.
    const IntervalSet held = index_.support(f.position.z + f.size.z, 0.0f);
    if (held.intersect(Interval{lanes_[b].lo, lanes_[b].hi}).width() < lanes_[b].hi - lanes_[b].lo - 0.01f) {
      fail("finish: the track must run on past it under both balls");
    }
  }
}

// A gem must lie near an x that is in both sets. Reach alone could lead into a dead end, and
// viable alone could be a place the ball never gets to.
void Checker::check_gems() {
  for (size_t i = 0; i < level_.gems.size(); ++i) {
    const glm::vec3& p = level_.gems[i].position;
    // A gem past the last step skips the loop below and so is reported as out of reach.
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

void Checker::check_gates() {
  for (size_t i = 0; i < level_.zones.size(); ++i) {
    const Zone& zone = level_.zones[i];
    if (!zone.enemy) continue;
    // find_zones leaves infinity when no ball is sure to enter the zone, and also for an enemy on
    // a zone that is not a longpath one. Otherwise the enemy's near face, less a ball radius, must
    // be at least 1 past the opening.
    if (gate_open_[i] == k_inf) {
      fail("zones[" + std::to_string(i) +
           "]: a ball can miss this gate's zone, so its enemy stays in the way");
    } else if (zone.enemy->position.z - zone.enemy->size.z * 0.5f - k_ball_radius < gate_open_[i] + 1.0f) {
      fail("zones[" + std::to_string(i) + "].enemy: must stand well beyond its zone, which opens it");
    }
  }
}

}  // namespace sky::checks
