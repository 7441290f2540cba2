/*
 * Adds what lies on top of a laid-out track: zones that answer unsafe revives, gems and scenery.
 * mark_revive_stretches alternates between analysing a snapshot and adding a zone. lay_gems then
 * takes its x positions from the reach and viable sets it is given, and add_decor uses a separate
 * random stream, so drawing more or fewer numbers for gems leaves the scenery as it was.
 */
#include "tools/levels/level_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_geometry.h"

namespace sky::gen {

void Builder::add_zone(ZoneKind kind, float z) {
  Zone zone;
  zone.kind = kind;
  const float y = top_at(z);
  // The centre is 1 above the track top and the box 2 high, so it stands on the track.
  zone.box = {q(glm::vec3(0.0f, y + 1.0f, z)), q(glm::vec3(2.0f * k_half_width, 2.0f, 1.0f))};
  zones_.push_back(zone);
}

// Each round deals with the earliest unsafe end. A fall first tries a long-path zone, kept only if
// the first unsafe end then lies farther on or is gone; otherwise it is taken back and a no-revive
// zone goes in, which ends the search.
void Builder::mark_revive_stretches() {
  const ZoneKind no_revive =
      plan_.level >= k_first_high_level ? ZoneKind::nowatch_collider : ZoneKind::nowatch;
  for (int round = 0; round < 12; ++round) {
    const std::optional<RunEnd> bad = first_unsafe(snapshot());
    if (!bad) return;
    // The zone goes 2 before the end, though not before z 2: an end at z 50 gets a zone at 48.
    const float at = std::max(2.0f, bad->z0 - 2.0f);
    if (bad->kind == EndKind::fall) {
      add_zone(ZoneKind::longpath, at);
      const std::optional<RunEnd> after = first_unsafe(snapshot());
      if (!after || after->z0 > bad->z0 + 0.01f) continue;
      zones_.pop_back();
    }
    add_zone(no_revive, at);
    return;
  }
}

std::optional<RunEnd> Builder::first_unsafe(const LevelData& l) {
  const LevelAnalysis a = analyse_level(l);
  std::optional<RunEnd> first;
  for (const RunEnd& end : a.ends) {
    if (!end.safe && (!first || end.z0 < first->z0)) first = end;
  }
  return first;
}

// The two lines mirror each other and follow half a sine wave: no swing at t 0, the full
// k_run_up_swing at 0.5, and back to none at 1. Points without track are left out.
std::vector<Gem> Builder::run_up_gems(bool counted) const {
  std::vector<Gem> gems;
  const float from = k_run_up_gems_from, to = calm_end_ - 1.0f;
  for (int i = 0; i < k_run_up_line; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(k_run_up_line - 1);
    const float z = lerp(from, to, t);
    const float swing = k_run_up_swing * std::sin(3.14159265f * t);
    for (const float x : {-1.2f - swing, 1.2f + swing}) {
      const auto top = surface_at(level_, x, z);
      if (top) gems.push_back({q(glm::vec3(x, *top + k_ball_radius + 0.1f, z)), counted});
    }
  }
  return gems;
}

void Builder::lay_gems(const LevelAnalysis& ways) {
  Rng r(mix(seed_, plan_.level * 7 + 3));
  const bool counted = is_counted_level(plan_.level);
  const float first = calm_end_, last = length_ - 3.0f;
  const float cover = counted ? 0.75f : 0.4f;
  // Spreads the target over both lanes' covered length: 100 units at cover 0.75 with 60 gems give
  // 2 * 100 * 0.75 / 60 = 2.5.
  const float spacing =
      std::clamp(2.0f * (last - first) * cover / static_cast<float>(plan_.gems), 1.2f, 4.0f);
  const int cap = counted ? k_max_points_gems : plan_.gems;
  std::vector<Gem> gems;
  for (int b = 0; b < 2; ++b) {
    const float s = b == 0 ? -1.0f : 1.0f;
    float z = first + r.uniform(0.0f, spacing);
    while (z < last) {
      // The draws come from one seeded stream, so adding, dropping or reordering one changes the
      // gems that follow.
      const float run = r.uniform(8.0f, 20.0f);
      const float wave = r.uniform(10.0f, 25.0f), phase = r.uniform(0.0f, 6.283f);
      const float amp = r.uniform(0.0f, 0.8f), mid = s * r.uniform(0.9f, 1.5f);
      for (float at = z; at < std::min(z + run, last); at += spacing) {
        const size_t k = static_cast<size_t>(std::max(0.0f, (at - ways.z0) / ways.step));
        if (k >= ways.balls[b].reach.size()) break;
        // Only places that a ball can get to and still finish from may hold a gem, which is what
        // check_gems demands.
        const IntervalSet safe = ways.balls[b].reach[k].intersect(ways.balls[b].viable[k]);
        float x = mid + amp * std::sin(6.283f * (at - z) / wave + phase);
        if (!safe.contains(x)) {
          std::optional<float> nearest;
          for (const Interval& part : safe.parts()) {
            const float c = std::clamp(x, part.lo + 0.05f, part.hi - 0.05f);
            if (part.hi - part.lo < 0.1f) continue;
            if (!nearest || std::abs(c - x) < std::abs(*nearest - x)) nearest = c;
          }
          // A shift of more than 0.8 would break the line's shape, so that gem is dropped.
          if (!nearest || std::abs(*nearest - x) > 0.8f) continue;
          x = *nearest;
        }
        const auto top = surface_at(level_, x, at);
        if (!top) continue;
        gems.push_back({q(glm::vec3(x, *top + k_ball_radius + 0.1f, at)), counted});
      }
      z += run + r.uniform(counted ? 2.0f : 6.0f, counted ? 6.0f : 16.0f);
    }
  }
  // Both lanes' gems in order along the track.
  std::stable_sort(gems.begin(), gems.end(),
                   [](const Gem& a, const Gem& b) { return a.position.z < b.position.z; });
  // The run-up keeps its lines whole; over the cap, the gems after it are thinned evenly, so a gem run
  // still reaches the finish.
  level_.gems = run_up_gems(counted);
  // Taking the smaller value keeps this unsigned subtraction from wrapping when the run-up alone
  // fills the cap.
  const size_t room = static_cast<size_t>(cap) - std::min(static_cast<size_t>(cap), level_.gems.size());
  // With 10 gems and room for 4, i * 10 / 4 picks 0, 2, 5 and 7.
  for (size_t i = 0; i < std::min(room, gems.size()); ++i)
    level_.gems.push_back(gems.size() > room ? gems[i * gems.size() / room] : gems[i]);
}

// Walks from before the start to past the finish, placing a cloud at each stop and sometimes an
// island on the other side or a crystal on the same side.
void Builder::add_decor() {
  Rng r(mix(seed_, plan_.level * 7 + 5));
  const float base = base_;
  for (float z = -5.0f; z < length_ + 10.0f; z += r.uniform(9.0f, 15.0f)) {
    const float side = r.sign();
    Decor cloud;
    cloud.shape = DecorShape::sphere;
    cloud.color = DecorColor::cloud;
    cloud.position = q(glm::vec3(side * r.uniform(6.0f, 16.0f), base - r.uniform(6.0f, 16.0f), z));
    cloud.size = q(glm::vec3(r.uniform(4.0f, 9.0f), r.uniform(1.2f, 2.5f), r.uniform(3.0f, 6.0f)));
    if (r.chance(0.25f)) {
      cloud.motion = DecorMotion::shuttle;
      cloud.from = cloud.position;
      // The offset has the sign of side, so the cloud drifts outward from its place, away from the
      // track.
      cloud.to = q(cloud.position + glm::vec3(side * r.uniform(2.0f, 4.0f), 0.0f, 0.0f));
      cloud.speed = q(r.uniform(0.3f, 0.8f));
    }
    level_.decor.push_back(cloud);
    if (r.chance(band_ == 1 ? 0.35f : 0.25f)) {
      Decor island;
      island.position = q(glm::vec3(-side * r.uniform(6.0f, 12.0f), base - r.uniform(2.0f, 6.0f), z + 4.0f));
      island.size = q(glm::vec3(r.uniform(2.0f, 5.0f), r.uniform(0.8f, 2.0f), r.uniform(2.0f, 5.0f)));
      level_.decor.push_back(island);
    }
    if (band_ > 1 && r.chance(band_ == 2 ? 0.3f : 0.5f)) {
      // Crystals turning beside the track in the later bands.
      Decor crystal;
      crystal.color = DecorColor::edge;
      // Crystals take their height from the track at z, so they follow climbs; clouds and islands
      // hang below the level's base.
      crystal.position =
          q(glm::vec3(side * r.uniform(4.5f, 8.0f), top_at(z) + r.uniform(0.5f, 3.0f), z + 2.0f));
      crystal.size = glm::vec3(0.6f, 1.4f, 0.6f);
      crystal.motion = DecorMotion::spin;
      crystal.speed = q(r.uniform(60.0f, 120.0f));
      level_.decor.push_back(crystal);
    }
  }
}

}  // namespace sky::gen
