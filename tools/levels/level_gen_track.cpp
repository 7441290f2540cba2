/*
 * Shapes the track: its height along z, the slabs it is made of, and the elements that cut or
 * narrow it. make_profile() lays down level and sloping spans, and top_at() and flat_over() answer
 * from them. The place_* methods here record gaps, strips and narrow stretches; main_track() then
 * works out the main slabs from spans and gaps, and snapshot() joins everything into level data.
 * The profile has to exist before elements are placed, since they take their height and their
 * level ground from it.
 */
#include "tools/levels/level_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_geometry.h"

namespace sky::gen {

// The first span that holds z wins, so right at a step the height before the drop counts. Past the
// last span its end height goes on.
float Builder::top_at(float z) const {
  for (const Span& s : spans_) {
    if (z >= s.z0 && z <= s.z1) {
      if (s.z1 - s.z0 < 1e-4f) return s.y1;
      return s.y0 + (s.y1 - s.y0) * (z - s.z0) / (s.z1 - s.z0);
    }
  }
  return spans_.empty() ? base_ : spans_.back().y1;
}

// The whole range has to lie in one span: two level spans that meet do not count as one, even at
// the same height.
bool Builder::flat_over(float z0, float z1) const {
  for (const Span& s : spans_) {
    if (z0 >= s.z0 && z1 <= s.z1) return s.y0 == s.y1;
  }
  return false;
}

void Builder::add_span(float z0, float z1, float y0, float y1) {
  spans_.push_back({q(z0), q(z1), q(y0), q(y1)});
}

// The length follows from height and angle: 1 unit at 10 degrees takes 1 / tan(10) = 5.67 units. z
// and y are moved to the end of the ramp, ready for the next span.
void Builder::ramp_to(float& z, float& y, float target, float degrees) {
  const float run = std::abs(target - y) / std::tan(glm::radians(degrees));
  add_span(z, z + run, y, target);
  z += run;
  y = target;
}

void Builder::make_profile() {
  const float start = -k_track_behind, end = length_ + k_run_out;
  if (!camera_follows_height(plan_.level) || plan_.terrain == Terrain::flat) {
    add_span(start, end, base_, base_);
    return;
  }
  // A generator of its own keeps the profile independent of the draws made while placing.
  Rng r(mix(seed_, plan_.level * 7 + 1));
  float z = 20.0f, y = base_;
  add_span(start, z, y, y);
  const float low = base_ - 1.0f;
  const float high = base_ + plan_.rise;
  const float forw = plan_.forwSpeed;
  if (plan_.terrain == Terrain::climb) {
    // Level 46 climbs from the low track to the high one in five ramps, after its calm start.
    const float top = k_high_rest_height - k_ball_radius;
    const float flat_run = calm_end_ - z;
    add_span(z, z + flat_run, y, y);
    z += flat_run;
    for (int i = 1; i <= 5; ++i) {
      ramp_to(z, y, lerp(base_, top, static_cast<float>(i) / 5.0f), 9.0f + r.uniform(0.0f, 2.0f));
      const float flat = forw * r.uniform(3.5f, 5.0f);
      add_span(z, z + flat, y, y);
      z += flat;
    }
    add_span(z, end, y, y);
    return;
  }
  while (z < length_ - 4.0f * forw) {
    // The high track keeps longer level stretches: its strips and narrow parts need them.
    const float flat =
        forw * (plan_.terrain == Terrain::high ? r.uniform(3.0f, 5.0f) : r.uniform(2.0f, 4.0f));
    add_span(z, z + flat, y, y);
    z += flat;
    if (z >= length_ - 4.0f * forw) break;
    // Above the base a revive cannot land, so climbs wait for the late stretch.
    const bool may_rise = plan_.rise > 0.0f && z > late_from_;
    const float degrees = r.uniform(6.0f, 11.0f);
    // Kind 3, the step, can only come up on Terrain::steps.
    const int kind = r.pick(plan_.terrain == Terrain::steps ? 4 : 3);
    if (kind == 3 && y - 0.5f >= low) {  // a step down, then a long slope back up
      // A span without length: the height changes at a single z, and main_track() makes no slab
      // for it.
      add_span(z, z, y, y - 0.5f);
      y -= 0.5f;
      const float rest = forw * r.uniform(1.0f, 2.0f);
      add_span(z, z + rest, y, y);
      z += rest;
      // While climbs are not allowed both bounds are 0.5, so the slope just leads back to the
      // height before the step.
      ramp_to(z, y, std::min(high, y + r.uniform(0.5f, may_rise ? 2.0f : 0.5f)), r.uniform(4.0f, 6.0f));
    } else if (may_rise && y < high && r.chance(0.5f)) {
      ramp_to(z, y, std::min(high, y + r.uniform(0.6f, plan_.rise)), degrees);
    } else if (y > base_) {
      ramp_to(z, y, base_, degrees);
    } else if (y - low > 0.3f) {
      // From the base the track drops by 0.5 to 1 and may drop again, until at most 0.3 is left
      // above low. Then the last branch climbs back.
      ramp_to(z, y, std::max(low, y - r.uniform(0.5f, 1.0f)), degrees);
    } else {
      ramp_to(z, y, std::min(base_, y + r.uniform(0.5f, 1.0f)), degrees);
    }
  }
  add_span(z, end, y, y);
}

float Builder::half_width_at(float z) const {
  for (const Cut& n : narrows_) {
    if (z >= n.z0 && z <= n.z1) return k_narrow_half_width;
  }
  return half_width_;
}

// y0 and y1 are heights of the upper surface, so the centre goes down by half the thickness at
// right angles to the slope. The length is measured along the slope: 4 forward and 3 up give a
// slab of 5.
TrackPiece Builder::slab(float x0, float x1, float z0, float z1, float y0, float y1) {
  const float dz = z1 - z0, dy = y1 - y0;
  const float a = std::atan2(dy, dz);
  const float run = std::hypot(dz, dy);
  const glm::vec3 mid{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f};
  const glm::vec3 centre = mid - glm::vec3(0.0f, std::cos(a), -std::sin(a)) * (k_thickness * 0.5f);
  TrackPiece p;
  p.position = q(centre);
  p.size = q(glm::vec3(x1 - x0, k_thickness, run));
  p.slope = q(glm::degrees(a));
  return p;
}

void Builder::emit_main(std::vector<TrackPiece>& out, float z0, float z1, float y0, float y1, float w) const {
  if (z1 - z0 < 0.05f) return;
  if (split_) {
    out.push_back(slab(-w, -k_split, z0, z1, y0, y1));
    out.push_back(slab(k_split, w, z0, z1, y0, y1));
  } else {
    out.push_back(slab(-w, w, z0, z1, y0, y1));
  }
}

std::vector<TrackPiece> Builder::main_track() const {
  // Every place where the track changes: span ends, cuts and narrow stretches.
  std::vector<float> marks;
  for (const Span& s : spans_) {
    marks.push_back(s.z0);
    marks.push_back(s.z1);
  }
  for (const Cut& c : cuts_) {
    marks.push_back(c.z0);
    marks.push_back(c.z1);
  }
  for (const Cut& n : narrows_) {
    marks.push_back(n.z0);
    marks.push_back(n.z1);
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  std::vector<TrackPiece> out;
  for (const Span& s : spans_) {
    if (s.z1 - s.z0 < 1e-4f) continue;
    float from = s.z0;
    for (float m : marks) {
      if (m <= from || m > s.z1) continue;
      emit_piece(out, s, from, m);
      from = m;
    }
    if (from < s.z1) emit_piece(out, s, from, s.z1);
  }
  return out;
}

void Builder::emit_piece(std::vector<TrackPiece>& out, const Span& s, float z0, float z1) const {
  // Pieces are cut at each edge of a gap or narrow stretch, so each lies wholly inside or outside.
  // The midpoint tells which, without ties at the edges.
  const float mid = (z0 + z1) * 0.5f;
  for (const Cut& c : cuts_) {
    if (mid > c.z0 && mid < c.z1) return;
  }
  const auto height = [&](float z) { return s.y0 + (s.y1 - s.y0) * (z - s.z0) / (s.z1 - s.z0); };
  emit_main(out, z0, z1, height(z0), height(z1), half_width_at(mid));
}

// Builds level data from the lists as they are now and changes nothing, so try_place() can call it
// while a trial element is in place.
LevelData Builder::snapshot() const {
  LevelData l = level_;
  const float forw = plan_.forwSpeed;
  l.length = length_;
  const float rest = rest_height(plan_.level);
  l.start.position = {0.0f, rest, 0.0f};
  l.start.left_x = -1.2f;
  l.start.right_x = 1.2f;
  const float finish_top = top_at(length_);
  l.finish = {q(glm::vec3(0.0f, finish_top + 0.05f, length_)), q(glm::vec3(2.0f * half_width_, 0.1f, 1.0f))};
  l.camera = q(glm::vec3(0.0f, rest + k_camera_above, -k_camera_behind));
  l.tunables.forwSpeed = forw;
  l.tunables.sideSpeed = band_ == 1 ? 4.5f : band_ == 2 ? 5.0f : 6.0f;
  l.tunables.speed = 0.5f;
  l.tunables.left = {-k_lane_outer, -k_lane_inner};
  l.tunables.right = {k_lane_inner, k_lane_outer};
  l.look = band_look(band_);
  l.track = main_track();
  l.track.insert(l.track.end(), strips_.begin(), strips_.end());
  l.obstacles = obstacles_;
  l.zones = zones_;
  return l;
}

// Lies level at the height of z0, so callers check flat_over() first.
void Builder::strip(float x0, float x1, float z0, float z1) {
  const float y = top_at(z0);
  strips_.push_back(slab(x0, x1, z0, z1, y, y));
}

std::optional<Cut> Builder::place_bridge(float z, Rng& r) {
  const int gaps = 1 + (r.chance(tight()) ? 1 : 0);
  const float gap = lerp(2.5f, 4.5f, tight()) * r.uniform(0.85f, 1.0f);
  const float width = lerp(1.2f, 0.75f, tight());
  const float between = r.uniform(3.0f, 5.0f);
  const float span = gaps * gap + (gaps - 1) * between;
  if (!flat_over(z - 4.0f, z + span + 6.0f)) return std::nullopt;
  float at = z;
  for (int g = 0; g < gaps; ++g, at += gap + between) {
    // Asked before the cut is recorded, so this gap's own landing zone plays no part, while that
    // of an earlier gap does.
    const bool middle = keep_middle(at, at + gap, r);
    cuts_.push_back({q(at), q(at + gap)});
    if (middle || r.chance(0.25f)) {
      // One wide strip in the middle carries both balls.
      const float half = k_lane_inner + lerp(0.5f, 0.3f, tight());
      strip(-half, half, at, at + gap);
      continue;
    }
    for (float s : {-1.0f, 1.0f}) {
      const float c =
          r.uniform(k_lane_inner - 0.1f + width * 0.5f, std::min(2.2f, half_width_) - width * 0.5f);
      strip(std::min(s * (c - width * 0.5f), s * (c + width * 0.5f)),
            std::max(s * (c - width * 0.5f), s * (c + width * 0.5f)), at, at + gap);
    }
  }
  return Cut{z, z + span};
}

std::optional<Cut> Builder::place_zigzag(float z, Rng& r) {
  const int n = 3 + r.pick(3);
  const float piece = plan_.forwSpeed * lerp(0.8f, 0.45f, tight());
  const float span = n * piece;
  if (!flat_over(z - 4.0f, z + span + 6.0f)) return std::nullopt;
  cuts_.push_back({q(z), q(z + span)});
  const float outer_edge = std::min(2.2f, half_width_);
  // Each side starts inside or outside by its own draw and swaps with each piece. With an outer
  // edge of 2.2 the pieces cover 0.2 to 1.4 and 1.0 to 2.2, so a ball can change over on the 0.4
  // they share.
  bool inner[2] = {r.chance(0.5f), r.chance(0.5f)};
  for (int i = 0; i < n; ++i) {
    const float z0 = z + i * piece, z1 = z0 + piece;
    for (int b = 0; b < 2; ++b) {
      const float s = b == 0 ? -1.0f : 1.0f;
      const float a = inner[b] ? 0.2f : outer_edge - 1.2f;
      const float c = inner[b] ? 1.4f : outer_edge;
      strip(std::min(s * a, s * c), std::max(s * a, s * c), z0, z1);
      inner[b] = !inner[b];
    }
  }
  return Cut{z, z + span};
}

std::optional<Cut> Builder::place_narrow(float z, Rng& r) {
  const float run = plan_.forwSpeed * r.uniform(2.0f, 3.5f);
  if (!flat_over(z - 1.0f, z + run + 1.0f)) return std::nullopt;
  // Recorded first, because the blocks below get their outer edge from half_width_at().
  narrows_.push_back({q(z), q(z + run)});
  if (r.chance(0.4f)) {
    spinner(0.0f, z + run * 0.5f, lerp(1.4f, 1.8f, tight()), r);
    return Cut{z, z + run};
  }
  const float step = plan_.forwSpeed * lerp(1.2f, 0.6f, tight());
  float s = r.sign();
  for (float at = z + step * 0.5f; at < z + run - 1.0f; at += step, s = -s) {
    // The answer is passed on as outer: where the middle must stay open, the block goes to the
    // rim.
    lane_block(s, keep_middle(at - depth() * 0.5f, at + depth() * 0.5f, r), at, r);
  }
  return Cut{z, z + run};
}

// The most level ground each element may ask for ahead of z, so these must grow with the ranges in
// the place_* methods. A bridge can have two gaps of 4.5, 5 between them and 6 behind, 20 in all.
float Builder::flat_need(Element e) const {
  const float forw = plan_.forwSpeed;
  switch (e) {
    case E::bridge:
      return 2.0f * 4.5f + 5.0f + 6.0f;
    case E::zigzag:
      return 5.0f * forw * lerp(0.8f, 0.45f, tight()) + 6.0f;
    case E::gate:
      return 9.0f;
    case E::narrow:
      return forw * 3.5f + 1.0f;
    default:
      return 0.0f;
  }
}

// Starts at least 4 units into a span, because place_elements() wants that much level ground
// before z too.
std::optional<float> Builder::next_flat(float z, float need) const {
  for (const Span& s : spans_) {
    if (s.y0 != s.y1 || s.z1 < z) continue;
    const float from = std::max(z, s.z0 + 4.0f);
    if (from + need <= s.z1) return from;
  }
  return std::nullopt;
}

}  // namespace sky::gen
