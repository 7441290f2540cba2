/*
 * Fills a level with obstacles, gaps and zones, one element after another. place_elements() walks
 * forward in z, takes an element from the plan's opening list or from the shuffled pool, and has
 * try_place() build it, analyse the result and take it away again. The attempt that wins is then
 * built a second time from the same seed. The place_* methods append to shared lists and return
 * the stretch of z they used, or nothing when the ground does not suit. Before closing the middle
 * they ask where a revived ball may come down, which depends on what already stands.
 */
#include "tools/levels/level_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_geometry.h"

namespace sky::gen {

// Placing only appends to these five lists, so their lengths are enough for restore() to cut them
// back. A further list that placing writes to has to join both methods.
Builder::State Builder::state() const {
  return {obstacles_.size(), zones_.size(), strips_.size(), cuts_.size(), narrows_.size()};
}

void Builder::restore(const State& s) {
  obstacles_.resize(s.obstacles);
  zones_.resize(s.zones);
  strips_.resize(s.strips);
  cuts_.resize(s.cuts);
  narrows_.resize(s.narrows);
}

// Works out the stretches of z where a ball may be set down again after a crash or a fall. It is
// computed afresh on each call, because each placed obstacle or gap adds to it.
std::vector<Cut> Builder::landing_shadows() const {
  std::vector<Cut> out;
  for (const Obstacle& o : obstacles_) {
    const float half = o.size.z * 0.5f + k_ball_radius;
    out.push_back({o.position.z - half + revive_after_obstacle(),
                   o.position.z + half + 0.2f + revive_after_obstacle()});
  }
  const float forw = plan_.forwSpeed;
  // Free fall from the resting height to the fall height, t = sqrt(2h / g): a drop of 4.9 units
  // takes about 1 s.
  const float fall = std::sqrt(2.0f * (base_ + k_ball_radius - k_fall_height) / 9.81f);
  const float soonest = revive_ahead(plan_.level, EndKind::fall, false);
  const float latest = revive_ahead(plan_.level, EndKind::fall, true);
  const auto falls = [&](const Cut& c) {
    // A ball may leave the track anywhere in the gap and moves on while it drops. The front edge
    // is paired with the shortest way and the far edge with the longest, plus 0.4 s to spare.
    out.push_back({c.z0 + soonest + forw * 0.8f * fall, c.z1 + latest + forw * (fall + 0.4f)});
  };
  for (const Cut& c : cuts_) falls(c);
  for (const Cut& n : narrows_) falls(n);
  return out;
}

bool Builder::keep_middle(float z0, float z1, Rng& r) const {
  const float share = z0 < late_from_ ? 1.0f : std::clamp(1.6f - 2.0f * tight(), 0.0f, 1.0f);
  if (!r.chance(share)) return false;
  return in_landings(z0, z1);
}

// Room a revived ball needs before the next obstacle: 0.95 plus the track covered while it moves
// 1.5 sideways at 80 % of its side speed. At forwSpeed 6 and side 4.5 that is 0.95 + 9 / 3.6 =
// 3.45. The side speeds repeat those in snapshot(), so change both together.
float Builder::escape() const {
  const float side = plan_.level > 40 ? 6.0f : plan_.level > 20 ? 5.0f : 4.5f;
  return 0.95f + 1.5f * plan_.forwSpeed / (0.8f * side);
}

bool Builder::in_landings(float z0, float z1) const {
  for (const Cut& c : landing_shadows()) {
    // The margins differ: an obstacle behind a landing zone needs the full escape distance, one in
    // front of it only 0.95.
    if (z0 - escape() < c.z1 && z1 + 0.95f > c.z0) return true;
  }
  return false;
}

float Builder::past_landings(float z) const {
  const float half = depth() * 0.5f;
  // Leaving one landing zone can run into another, and they are not sorted, so the list is gone
  // over until a pass moves nothing, at most eight times. z only grows, and the extra 0.01 keeps
  // it clear of the zone just left.
  for (int pass = 0; pass < 8; ++pass) {
    bool moved = false;
    for (const Cut& c : landing_shadows()) {
      if (z - half - escape() < c.z1 && z + half + 0.95f > c.z0) {
        z = c.z1 + escape() + half + 0.01f;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return z;
}

// Places one block on side s and returns the z it really got, from which callers must step on. An
// inner block that would stand in a landing zone slides on behind it if that costs at most 0.8 s
// of travel, 4.8 units at forwSpeed 6. Otherwise an outer block is put at the z asked for.
float Builder::lane_block_in_turn(float s, float at, Rng& r) {
  const bool outer = r.chance(0.5f);
  if (!outer && keep_middle(at - depth() * 0.5f, at + depth() * 0.5f, r)) {
    const float later = past_landings(at);
    if (later - at <= plan_.forwSpeed * 0.8f) {
      lane_block(s, false, later, r);
      return later;
    }
    lane_block(s, true, at, r);
    return at;
  }
  lane_block(s, outer, at, r);
  return at;
}

// a and b are distances from the centre line. With s = -1, 0.5 and 1.5 turn into -0.5 and -1.5, so
// min and max are needed to keep the width positive.
void Builder::block(float s, float a, float b, float z, float depth) {
  const float x0 = std::min(s * a, s * b), x1 = std::max(s * a, s * b);
  Obstacle o;
  o.kind = ObstacleKind::static_block;
  o.position = q(glm::vec3((x0 + x1) * 0.5f, top_at(z) + k_block_height * 0.5f, z));
  o.size = q(glm::vec3(x1 - x0, k_block_height, depth));
  obstacles_.push_back(o);
}

void Builder::lane_block(float s, bool outer, float z, Rng& r) {
  const float w = half_width_at(z);
  if (outer) {
    block(s, outer_block_edge(r), w, z, depth());
  } else {
    block(s, k_inner_block_from, inner_block_edge(r), z, depth());
  }
}

std::optional<Cut> Builder::place_block(float z, Rng& r) {
  const int n = 1 + (r.chance(0.4f + tight() * 0.4f) ? 1 : 0);
  float at = z;
  for (int i = 0; i < n; ++i) {
    at = lane_block_in_turn(r.sign(), at, r) + plan_.forwSpeed * lerp(1.4f, 0.6f, tight());
  }
  // at is already one step past the last block, so that step comes off again.
  return Cut{z, at - plan_.forwSpeed * lerp(1.4f, 0.6f, tight()) + depth()};
}

std::optional<Cut> Builder::place_alternating(float z, Rng& r) {
  const int n = 3 + static_cast<int>(std::round(tight() * 3.0f)) + r.pick(2);
  // Early on a block comes every 1.4 s, long enough for a ball revived in the middle to get out of the
  // way of the next one.
  const float step = plan_.forwSpeed * lerp(1.4f, 0.45f, tight());
  float s = r.sign(), at = z;
  for (int i = 0; i < n; ++i, s = -s) at = lane_block_in_turn(s, at, r) + step;
  return Cut{z, at - step + depth()};
}

std::optional<Cut> Builder::place_mirrored(float z, Rng& r) {
  const int n = 2 + static_cast<int>(std::round(tight() * 2.0f)) + r.pick(2);
  const float step = plan_.forwSpeed * lerp(1.6f, 0.65f, tight());
  bool outward = r.chance(0.5f);
  float at = z;
  for (int i = 0; i < n; ++i, at += step, outward = !outward) {
    // A middle block may not stand where a ball is set down: it slides on by up to 0.8 s, or this
    // turn becomes a pair at the edges. at keeps the shift, so the later turns move along.
    if (outward && keep_middle(at - depth() * 0.5f, at + depth() * 0.5f, r)) {
      const float later = past_landings(at);
      if (later - at <= plan_.forwSpeed * 0.8f) {
        at = later;
      } else {
        outward = false;
      }
    }
    if (outward) {
      // One block over the middle sends both balls out.
      const float b = inner_block_edge(r);
      Obstacle o;
      o.position = q(glm::vec3(0.0f, top_at(at) + k_block_height * 0.5f, at));
      o.size = q(glm::vec3(2.0f * b, k_block_height, depth()));
      obstacles_.push_back(o);
    } else {
      const float a = outer_block_edge(r);
      block(-1.0f, a, half_width_at(at), at, depth());
      block(1.0f, a, half_width_at(at), at, depth());
    }
  }
  return Cut{z, at - step + depth()};
}

void Builder::shuttle(glm::vec3 from, glm::vec3 to, glm::vec3 size, float speed, float start) {
  Obstacle o;
  o.kind = ObstacleKind::shuttle;
  o.from = q(from);
  o.to = q(to);
  o.position = q(from + (to - from) * start);
  o.size = q(size);
  o.speed = q(speed);
  obstacles_.push_back(o);
}

void Builder::place_one_shuttle(float z, Rng& r, float s, bool middle) {
  const float y = top_at(z) + k_block_height * 0.5f;
  const float speed = lerp(1.2f, 3.0f, tight()) * r.uniform(0.85f, 1.15f);
  if (middle) {
    const float e = lerp(0.35f, 0.55f, tight());
    shuttle({-e, y, z}, {e, y, z}, {0.6f, k_block_height, 0.8f}, speed, r.uniform(0.0f, 1.0f));
  } else {
    // The outer turning point lies 0.7 past the rim, so a block with half a width of 0.4 leaves
    // the track entirely. At the inner one its near face comes to 1.55, or to 1.35 at full
    // tightness.
    const float in = lerp(1.95f, 1.75f, tight());
    shuttle({s * in, y, z}, {s * (half_width_at(z) + 0.7f), y, z}, {0.8f, k_block_height, 0.8f}, speed,
            r.uniform(0.0f, 1.0f));
  }
}

std::optional<Cut> Builder::place_shuttle(float z, Rng& r) {
  const bool middle = r.chance(0.35f) && !keep_middle(z - 0.4f, z + 0.4f, r);
  place_one_shuttle(z, r, r.sign(), middle);
  return Cut{z - 0.4f, z + 0.4f};
}

std::optional<Cut> Builder::place_shuttle_block(float z, Rng& r) {
  const float s = r.sign();
  place_one_shuttle(z, r, s, false);
  const float after = plan_.forwSpeed * lerp(0.9f, 0.5f, tight());
  // The block then asks the ball the shuttle pushed inside to go out again, or the other ball to move.
  float last = z + after;
  if (r.chance(0.5f) && !keep_middle(z + after - depth() * 0.5f, z + after + depth() * 0.5f, r)) {
    lane_block(s, false, z + after, r);
  } else {
    last = std::max(last, lane_block_in_turn(-s, z + after * 0.5f, r));
  }
  return Cut{z - 0.4f, last + depth()};
}

void Builder::spinner(float x, float z, float bar, Rng& r) {
  Obstacle o;
  o.kind = ObstacleKind::spinner;
  // High enough for the bar to point straight down and still clear the track by 0.15.
  o.position = q(glm::vec3(x, top_at(z) + bar * 0.5f + 0.15f, z));
  o.size = q(glm::vec3(bar, 0.25f, 0.3f));
  o.speed = q(lerp(90.0f, 220.0f, tight()) * r.uniform(0.9f, 1.1f));
  o.angle = q(r.uniform(0.0f, 180.0f));
  obstacles_.push_back(o);
}

std::optional<Cut> Builder::place_spinner(float z, Rng& r) {
  int kind = r.pick(tight() > 0.5f ? 3 : 2);
  if (kind == 1 && keep_middle(z - 0.2f, z + 0.2f, r)) kind = 0;
  if (kind == 0) {
    spinner(r.sign() * half_width_at(z), z, lerp(1.8f, 2.3f, tight()), r);
  } else if (kind == 1) {
    spinner(0.0f, z, lerp(1.6f, 2.1f, tight()), r);
  } else {
    // A pair at the edges: both balls through the middle.
    const float bar = lerp(1.8f, 2.1f, tight());
    spinner(-half_width_at(z), z, bar, r);
    spinner(half_width_at(z), z, bar, r);
  }
  return Cut{z - 0.2f, z + 0.2f};
}

std::optional<Cut> Builder::place_gate(float z, Rng& r) {
  if (!flat_over(z - 2.0f, z + 9.0f)) return std::nullopt;
  const float y = top_at(z);
  const float w = half_width_at(z);
  Zone zone;
  zone.kind = ZoneKind::longpath;
  zone.box = {q(glm::vec3(0.0f, y + 1.0f, z)), q(glm::vec3(2.0f * w, 2.0f, 1.0f))};
  zone.enemy = Box{q(glm::vec3(0.0f, y + 0.6f, z + 6.0f)), q(glm::vec3(2.0f * w, 1.2f, 0.5f))};
  zones_.push_back(zone);
  if (tight() < 0.3f) return Cut{z - 0.5f, z + 6.5f};  // the first gates stand alone
  const float past = z + 6.5f + plan_.forwSpeed * 0.6f;
  if (r.chance(0.5f)) {
    // place_bridge() checks its ground before it adds anything, so after a refusal the two blocks
    // below can follow without clearing up.
    if (const std::optional<Cut> strips = place_bridge(past, r)) return Cut{z - 0.5f, strips->z1};
  }
  float at = past;
  float s = r.sign();
  for (int i = 0; i < 2; ++i, s = -s)
    at = lane_block_in_turn(s, at, r) + plan_.forwSpeed * lerp(1.4f, 0.45f, tight());
  return Cut{z - 0.5f, at};
}

std::optional<Cut> Builder::place(Element e, float z, Rng& r) {
  switch (e) {
    case E::block:
      return place_block(z, r);
    case E::alternating:
      return place_alternating(z, r);
    case E::mirrored:
      return place_mirrored(z, r);
    case E::bridge:
      return place_bridge(z, r);
    case E::zigzag:
      return place_zigzag(z, r);
    case E::shuttle:
      return place_shuttle(z, r);
    case E::shuttle_block:
      return place_shuttle_block(z, r);
    case E::spinner:
      return place_spinner(z, r);
    case E::gate:
      return place_gate(z, r);
    case E::narrow:
      return place_narrow(z, r);
  }
  return std::nullopt;
}

// Fills the track from the calm start to 2.5 s before the finish. The opening elements come first
// and in order, then the pool is drawn from until the room runs out. Without a pool the loop ends
// after the opening.
void Builder::place_elements() {
  const float forw = plan_.forwSpeed;
  const float end = length_ - forw * 2.5f;
  float z = calm_end_ + 2.0f;
  size_t slot = 0;
  size_t opening = 0;
  float opening_from = z;
  while (z < end) {
    Element e = E::block;
    if (opening < plan_.opening.size()) {
      e = plan_.opening[opening];
    } else if (!plan_.pool.empty()) {
      e = draw_from_pool(z);
    } else {
      break;
    }
    const bool last_opening = opening + 1 == plan_.opening.size();
    // Strips, gates and narrow stretches want level ground: skip ahead to the next flat if it is near,
    // else let an element that stands on slopes go first.
    if (const float need = flat_need(e); need > 0.0f && !flat_over(z - 4.0f, z + need)) {
      const std::optional<float> flat = next_flat(z, need);
      const bool from_bag = opening >= plan_.opening.size();
      const auto on_slopes =
          std::find_if(bag_.begin(), bag_.end(), [&](Element b) { return flat_need(b) == 0.0f; });
      if (flat && *flat - z < forw * 1.5f) {
        z = *flat;
      } else if (from_bag && on_slopes != bag_.end()) {
        // e goes back into the bag in exchange, so it is put off and not lost.
        std::swap(e, *on_slopes);
      } else if (flat && *flat - z < forw * 6.0f) {
        z = *flat;
      }
    }
    std::optional<Cut> placed;
    int fallback = -1;
    // The first good attempt wins. Failing that, the first passable one is used: both balls get
    // through, but some run end is not safe.
    for (int attempt = 0; attempt < k_attempts && !placed; ++attempt) {
      const auto result = try_place(e, z, end, slot, attempt);
      if (result == Try::good) placed = place_for_real(e, z, slot, attempt);
      if (result == Try::passable && fallback < 0) fallback = attempt;
    }
    if (!placed && fallback >= 0) placed = place_for_real(e, z, slot, fallback);
    ++slot;
    if (!placed) {
      // No try fits here: move on a little; an opening element that finds no room soon is given up.
      if (opening < plan_.opening.size() && z - opening_from >= forw * 4.0f) {
        ++opening;
        opening_from = z;
      }
      z += forw * 0.5f;
      continue;
    }
    // gap is in seconds: at forwSpeed 6 and gap 1.7 the pause is 10.2 units, varied between 8.67
    // and 12.75.
    z = placed->z1 + forw * plan_.gap * rng_.uniform(0.85f, 1.25f);
    if (opening < plan_.opening.size()) {
      if (last_opening && plan_.no_revive_last) {
        add_zone(ZoneKind::nowatch, placed->z0 - 3.0f);
      }
      ++opening;
      opening_from = z;
    }
  }
}

// Deals from a shuffled copy of the pool, so an entry listed twice comes twice as often. The pool
// must not be empty.
Element Builder::draw_from_pool(float z) {
  if (bag_.empty()) {
    bag_ = plan_.pool;
    for (size_t i = bag_.size(); i > 1; --i)
      std::swap(bag_[i - 1], bag_[static_cast<size_t>(rng_.pick(static_cast<int>(i)))]);
  }
  // Before late_from_ zigzags are passed over, but the search stops at the last entry, so even a
  // bag of zigzags gives one.
  size_t pick = 0;
  while (pick + 1 < bag_.size() && bag_[pick] == E::zigzag && z < late_from_) ++pick;
  const Element e = bag_[pick];
  bag_.erase(bag_.begin() + static_cast<std::ptrdiff_t>(pick));
  return e;
}

// Leaves the builder as it found it. Unfit means that a ball has no way through, or that the span
// is missing or reaches end.
Builder::Try Builder::try_place(Element e, float z, float end, size_t slot, int attempt) {
  const State before = state();
  // place_for_real() must build its seed in the same way, or it would place something other than
  // what was judged. Attempts have to stay below 64, or they share seeds with the next slot.
  Rng r(mix(mix(seed_, plan_.level), slot * 64 + static_cast<size_t>(attempt)));
  const std::optional<Cut> span = place(e, z, r);
  Try result = Try::unfit;
  if (span && span->z1 < end) {
    const LevelData l = snapshot();
    const LevelAnalysis a = analyse_level(l, {}, CheckWindow{span->z0 - 25.0f, span->z1 + 12.0f});
    const bool through = !a.balls[0].reach.back().empty() && !a.balls[1].reach.back().empty();
    bool safe = true;
    for (const RunEnd& end_point : a.ends) safe = safe && end_point.safe;
    result = !through ? Try::unfit : safe ? Try::good : Try::passable;
  }
  restore(before);
  return result;
}

std::optional<Cut> Builder::place_for_real(Element e, float z, size_t slot, int attempt) {
  Rng r(mix(mix(seed_, plan_.level), slot * 64 + static_cast<size_t>(attempt)));
  return place(e, z, r);
}

}  // namespace sky::gen
