#include "tools/levels/level_gen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <glm/trigonometric.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_geometry.h"

namespace sky {
namespace {

using E = Element;

constexpr float k_thickness = 0.5f;   // track slabs
constexpr float k_half_width = 2.6f;  // full track, x from -2.6 to 2.6
constexpr float k_high_half_width = 2.3f;
constexpr float k_narrow_half_width = 1.95f;  // narrower than a ball's reach: its outer edge is exposed
constexpr float k_split = 0.15f;              // band 3 runs on two slabs with this half gap between them
constexpr float k_block_height = 1.0f;
constexpr float k_track_behind = 8.0f;  // track behind the start, under the camera
constexpr float k_run_out = 15.0f;      // track past the finish
constexpr float k_camera_above = 5.31f;
constexpr float k_camera_behind = 6.0f;
constexpr int k_attempts = 8;

float q(float v) {
  return std::round(v * 1000.0f) / 1000.0f;
}
glm::vec3 q(glm::vec3 v) {
  return {q(v.x), q(v.y), q(v.z)};
}
float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// splitmix64: small, fast and the same everywhere, unlike the standard distributions.
class Rng final {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f;
  }
  bool chance(float p) { return uniform(0.0f, 1.0f) < p; }
  int pick(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  float sign() { return chance(0.5f) ? -1.0f : 1.0f; }

 private:
  uint64_t state_;
};

uint64_t mix(uint64_t a, uint64_t b) {
  Rng r(a ^ (b * 0x2545f4914f6cdd1dull));
  return r.next();
}

// ------------------------------------------------------------------------------------------------
// The difficulty table

float run_seconds(int level) {
  return std::round((20.0f + 40.0f * static_cast<float>(level - 1) / 59.0f) * 2.0f) / 2.0f;
}

std::vector<LevelPlan> make_table() {
  const std::vector<E> band1 = {E::block,  E::alternating, E::mirrored,      E::bridge,
                                E::zigzag, E::shuttle,     E::shuttle_block, E::spinner};
  const std::vector<E> all = {E::block,   E::alternating,   E::mirrored, E::bridge, E::zigzag,
                              E::shuttle, E::shuttle_block, E::spinner,  E::gate};
  std::vector<E> high_all = all;
  high_all.push_back(E::narrow);
  std::vector<LevelPlan> t;
  const auto row = [&](int level, std::string idea, float forw, float gap, float tight,
                       std::vector<E> opening, std::vector<E> pool, Terrain terrain = Terrain::flat,
                       float rise = 0.0f, int gems = 0) {
    // Levels 1 to 3 preview every element after their calm ten seconds, so they run a little longer.
    const float seconds = level <= 3 ? 21.0f + static_cast<float>(level) : run_seconds(level);
    LevelPlan p{level,           std::move(idea), forw, seconds, gap, tight, std::move(opening),
                std::move(pool), terrain,         rise, gems};
    if (p.gems == 0) p.gems = 30 + level;
    t.push_back(std::move(p));
  };
  // Band 1: one element at a time on flat track; levels 1 to 3 also preview every element once.
  row(1, "gem lines; a block in one lane; a block gliding in at the edge", 6.0f, 1.7f, 0.0f,
      {E::block, E::block, E::shuttle}, {E::block});
  row(2, "alternating blocks; a first gap on wide bridges; a bar turning at the edge", 6.0f, 1.7f, 0.05f,
      {E::alternating, E::bridge, E::spinner}, {E::block});
  row(3, "mirrored blocks; a gate that opens as the balls arrive; a no-revive zigzag", 6.0f, 1.7f, 0.05f,
      {E::mirrored, E::gate, E::zigzag}, {E::mirrored});
  t.back().no_revive_last = true;
  row(4, "mirrored and alternating blocks together", 6.0f, 1.6f, 0.1f, {E::mirrored, E::alternating},
      {E::block, E::alternating, E::mirrored});
  row(5, "first gem run: lines and arcs between blocks", 6.0f, 1.8f, 0.1f, {},
      {E::block, E::alternating, E::mirrored}, Terrain::flat, 0.0f, 60);
  row(6, "bridges over gaps", 6.5f, 1.6f, 0.15f, {E::bridge, E::bridge}, {E::bridge, E::block});
  row(7, "bridges and blocks", 6.5f, 1.5f, 0.2f, {E::bridge}, {E::bridge, E::block, E::alternating});
  row(8, "zigzag paths", 6.5f, 1.5f, 0.2f, {E::zigzag}, {E::zigzag, E::bridge, E::block});
  row(9, "bridges and zigzags between blocks", 6.5f, 1.4f, 0.25f, {},
      {E::bridge, E::zigzag, E::alternating, E::mirrored});
  row(10, "gem run over bridges", 6.5f, 1.6f, 0.25f, {E::bridge}, {E::bridge, E::bridge, E::block},
      Terrain::flat, 0.0f, 80);
  row(11, "shuttles gliding in from the edge", 7.0f, 1.5f, 0.25f, {E::shuttle, E::shuttle},
      {E::shuttle, E::block});
  row(12, "shuttles across the middle, mirrored blocks", 7.0f, 1.4f, 0.3f, {E::shuttle},
      {E::shuttle, E::mirrored, E::alternating});
  row(13, "shuttles with blocks", 7.0f, 1.4f, 0.3f, {E::shuttle_block},
      {E::shuttle_block, E::shuttle, E::block});
  row(14, "shuttles, blocks and bridges", 7.0f, 1.3f, 0.35f, {},
      {E::shuttle_block, E::bridge, E::alternating, E::shuttle});
  row(15, "gem run with shuttles", 7.0f, 1.5f, 0.35f, {E::shuttle}, {E::shuttle, E::shuttle_block, E::block},
      Terrain::flat, 0.0f, 100);
  row(16, "spinners: pass on the open side", 7.5f, 1.4f, 0.35f, {E::spinner, E::spinner},
      {E::spinner, E::block});
  row(17, "spinners and blocks", 7.5f, 1.3f, 0.4f, {}, {E::spinner, E::alternating, E::mirrored});
  row(18, "short combinations of everything so far", 7.5f, 1.2f, 0.4f, {}, band1);
  row(19, "short combinations, closer together", 7.5f, 1.1f, 0.45f, {}, band1);
  row(20, "band finale: a long gem run through every element", 7.5f, 1.3f, 0.45f, {}, band1, Terrain::flat,
      0.0f, 140);
  // Band 2: height where the camera follows it, moving obstacles, both balls busy at once.
  row(21, "ramps and dips", 7.5f, 1.3f, 0.4f, {}, {E::block, E::alternating}, Terrain::dips);
  row(22, "blocks on slopes", 7.5f, 1.2f, 0.45f, {}, {E::block, E::alternating, E::mirrored}, Terrain::dips);
  row(23, "dips with bridges and spinners", 7.5f, 1.2f, 0.45f, {},
      {E::alternating, E::mirrored, E::bridge, E::spinner}, Terrain::dips);
  row(24, "rolling track, both balls busy", 7.5f, 1.1f, 0.5f, {}, {E::alternating, E::mirrored, E::shuttle},
      Terrain::dips);
  row(25, "gem run over rolling track", 7.5f, 1.3f, 0.45f, {}, {E::block, E::mirrored, E::alternating},
      Terrain::rolling, 1.5f, 120);
  row(26, "shuttles on slopes", 8.0f, 1.2f, 0.5f, {E::shuttle},
      {E::shuttle, E::shuttle_block, E::alternating}, Terrain::dips);
  row(27, "gates", 8.0f, 1.2f, 0.5f, {E::gate}, {E::gate, E::block, E::mirrored}, Terrain::dips);
  row(28, "shuttles and gates on rolling track", 8.0f, 1.1f, 0.55f, {},
      {E::shuttle, E::gate, E::shuttle_block}, Terrain::rolling, 1.0f);
  row(29, "slopes with shuttles, gates and spinners", 8.0f, 1.0f, 0.55f, {},
      {E::shuttle, E::gate, E::spinner, E::alternating}, Terrain::rolling, 1.5f);
  row(30, "gem run with gates", 8.0f, 1.2f, 0.55f, {E::gate}, {E::gate, E::block, E::mirrored, E::shuttle},
      Terrain::rolling, 1.5f, 140);
  row(31, "flat, fast and dense", 8.5f, 0.9f, 0.55f, {},
      {E::alternating, E::mirrored, E::shuttle, E::spinner});
  row(32, "flat, fast and dense: movers", 8.5f, 0.9f, 0.6f, {},
      {E::shuttle, E::shuttle_block, E::spinner, E::alternating});
  row(33, "flat, fast and dense: strips", 8.5f, 0.9f, 0.6f, {},
      {E::bridge, E::zigzag, E::alternating, E::mirrored});
  row(34, "steps and long slopes", 8.5f, 1.0f, 0.6f, {}, {E::spinner, E::block, E::alternating},
      Terrain::steps, 2.0f);
  row(35, "gem run down steps and up long slopes", 8.5f, 1.1f, 0.6f, {}, {E::spinner, E::gate, E::mirrored},
      Terrain::steps, 2.0f, 150);
  row(36, "spinners on slopes", 8.5f, 1.0f, 0.65f, {}, {E::spinner, E::shuttle, E::alternating},
      Terrain::steps, 2.0f);
  row(37, "gates and long-path stretches", 8.5f, 1.0f, 0.65f, {E::gate},
      {E::gate, E::bridge, E::spinner, E::alternating}, Terrain::steps, 2.5f);
  row(38, "long-path stretches with strips and spinners", 8.5f, 0.95f, 0.7f, {},
      {E::gate, E::bridge, E::zigzag, E::spinner, E::shuttle_block}, Terrain::steps, 2.5f);
  row(39, "steps, slopes and everything on them", 8.5f, 0.9f, 0.7f, {}, all, Terrain::steps, 2.5f);
  row(40, "band finale gem run", 8.5f, 1.0f, 0.7f, {}, all, Terrain::rolling, 2.0f, 170);
  // Band 3: faster and denser; from 47 the high track.
  row(41, "dense combinations, both balls busy at once", 9.0f, 0.85f, 0.7f, {},
      {E::alternating, E::mirrored, E::shuttle_block, E::spinner}, Terrain::rolling, 2.0f);
  row(42, "dense combinations over strips", 9.0f, 0.85f, 0.72f, {},
      {E::bridge, E::zigzag, E::alternating, E::spinner}, Terrain::rolling, 2.0f);
  row(43, "dense combinations with movers and gates", 9.0f, 0.8f, 0.75f, {},
      {E::shuttle, E::shuttle_block, E::gate, E::mirrored}, Terrain::rolling, 2.0f);
  row(44, "dense combinations of everything", 9.0f, 0.8f, 0.78f, {}, all, Terrain::rolling, 2.0f);
  row(45, "dense gem run", 9.0f, 0.9f, 0.75f, {}, all, Terrain::rolling, 2.0f, 170);
  row(46, "the climb to the high track", 9.0f, 0.9f, 0.75f, {},
      {E::block, E::alternating, E::spinner, E::mirrored}, Terrain::climb);
  row(47, "the high track: narrow, exposed, no-revive stretches", 9.5f, 0.9f, 0.75f, {E::narrow},
      {E::narrow, E::zigzag, E::bridge, E::spinner, E::alternating}, Terrain::high);
  row(48, "high and narrow, with movers", 9.5f, 0.85f, 0.78f, {},
      {E::narrow, E::shuttle_block, E::bridge, E::spinner, E::mirrored}, Terrain::high);
  row(49, "high and exposed: strips over the drop", 9.5f, 0.85f, 0.8f, {},
      {E::narrow, E::zigzag, E::bridge, E::gate, E::alternating}, Terrain::high);
  row(50, "gem run high up", 9.5f, 0.9f, 0.78f, {}, {E::narrow, E::bridge, E::spinner, E::mirrored},
      Terrain::high, 0.0f, 180);
  row(51, "the hardest combinations: blocks and movers", 10.0f, 0.75f, 0.85f, {},
      {E::alternating, E::mirrored, E::shuttle_block, E::spinner}, Terrain::high, 1.5f);
  row(52, "the hardest combinations: strips", 10.0f, 0.75f, 0.85f, {},
      {E::bridge, E::zigzag, E::narrow, E::alternating}, Terrain::high, 1.5f);
  row(53, "the hardest combinations: gates and spinners", 10.0f, 0.72f, 0.88f, {},
      {E::gate, E::spinner, E::shuttle, E::mirrored}, Terrain::high, 1.5f);
  row(54, "the hardest combinations of all", 10.0f, 0.7f, 0.9f, {}, high_all, Terrain::high, 1.5f);
  row(55, "gem run through the hardest combinations", 10.0f, 0.8f, 0.88f, {}, high_all, Terrain::high, 1.5f,
      190);
  for (int level = 56; level <= 59; ++level) {
    row(level, "the final gauntlet", 10.0f, 0.68f - 0.02f * static_cast<float>(level - 56),
        0.9f + 0.025f * static_cast<float>(level - 56), {}, high_all, Terrain::high, 1.5f);
  }
  row(60, "finale: every element once, and a last gem run to the finish", 10.0f, 0.8f, 0.9f,
      {E::block, E::alternating, E::mirrored, E::bridge, E::zigzag, E::shuttle, E::shuttle_block, E::spinner,
       E::gate, E::narrow},
      {}, Terrain::high, 0.0f, 200);
  return t;
}

// ------------------------------------------------------------------------------------------------
// The band's look

BandLook band_look(int band) {
  const auto c = [](unsigned rgb) {
    return glm::vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
  };
  switch (band) {
    case 1:  // bright day
      return {c(0x4fa3f7), c(0xcfe8ff), c(0xe4f1ff), 45.0f,       150.0f,     c(0xf6f2ff),
              c(0x9c6ee0), c(0xff5a2e), c(0x2fe0b0), c(0xb89cf2), c(0xffffff)};
    case 2:  // warm dusk
      return {c(0x3e4a8c), c(0xffb27a), c(0xf4b98e), 40.0f,       140.0f,     c(0xfff0e4),
              c(0x4f93d8), c(0xff4a24), c(0x35f0c0), c(0x76b8f5), c(0xffd9c2)};
    default:  // deep evening
      return {c(0x0f1733), c(0x3d4f7a), c(0x2e3c5e), 35.0f,       120.0f,     c(0xc8d3e8),
              c(0x4e698c), c(0xff6a3a), c(0x4cf5d0), c(0x6f8bb0), c(0x7d8db0)};
  }
}

// ------------------------------------------------------------------------------------------------
// The builder

// The track's top face height along z: flats, ramps and drops.
struct Span {
  float z0, z1;
  float y0, y1;
};

// A stretch of main track replaced by strips (bridges, zigzags) or narrowed.
struct Cut {
  float z0, z1;
};

class Builder final {
 public:
  Builder(const LevelPlan& plan, uint64_t seed) : plan_(plan), seed_(seed), rng_(mix(seed, plan.level)) {
    level_.level = plan.level;
    level_.idea = plan.idea;
    band_ = level_band(plan.level);
    const float forw = plan.forwSpeed;
    length_ = std::round(forw * plan.seconds * 2.0f) / 2.0f;
    base_ = rest_height(plan.level) - k_ball_radius;
    half_width_ = plan.level >= k_first_high_level ? k_high_half_width : k_half_width;
    split_ = band_ == 3;
    calm_end_ = 10.0f * forw + 1.0f;
    // Harder levels end in a stretch that may leave no revive: dense elements, climbs, zigzags.
    late_from_ = length_ * lerp(0.9f, 0.45f, plan.tight);
  }

  LevelData build() {
    make_profile();
    place_elements();
    mark_revive_stretches();
    const LevelData bare = snapshot();
    const LevelAnalysis ways = analyse_level(bare, {});
    level_ = bare;
    lay_gems(ways);
    add_decor();
    return level_;
  }

 private:
  // ---- terrain

  float top_at(float z) const {
    for (const Span& s : spans_) {
      if (z >= s.z0 && z <= s.z1) {
        if (s.z1 - s.z0 < 1e-4f) return s.y1;
        return s.y0 + (s.y1 - s.y0) * (z - s.z0) / (s.z1 - s.z0);
      }
    }
    return spans_.empty() ? base_ : spans_.back().y1;
  }

  // True when z0..z1 lies on one flat span.
  bool flat_over(float z0, float z1) const {
    for (const Span& s : spans_) {
      if (z0 >= s.z0 && z1 <= s.z1) return s.y0 == s.y1;
    }
    return false;
  }

  void add_span(float z0, float z1, float y0, float y1) { spans_.push_back({q(z0), q(z1), q(y0), q(y1)}); }

  void ramp_to(float& z, float& y, float target, float degrees) {
    const float run = std::abs(target - y) / std::tan(glm::radians(degrees));
    add_span(z, z + run, y, target);
    z += run;
    y = target;
  }

  void make_profile() {
    const float start = -k_track_behind, end = length_ + k_run_out;
    if (!camera_follows_height(plan_.level) || plan_.terrain == Terrain::flat) {
      add_span(start, end, base_, base_);
      return;
    }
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
      const int kind = r.pick(plan_.terrain == Terrain::steps ? 4 : 3);
      if (kind == 3 && y - 0.5f >= low) {  // a step down, then a long slope back up
        add_span(z, z, y, y - 0.5f);
        y -= 0.5f;
        const float rest = forw * r.uniform(1.0f, 2.0f);
        add_span(z, z + rest, y, y);
        z += rest;
        ramp_to(z, y, std::min(high, y + r.uniform(0.5f, may_rise ? 2.0f : 0.5f)), r.uniform(4.0f, 6.0f));
      } else if (may_rise && y < high && r.chance(0.5f)) {
        ramp_to(z, y, std::min(high, y + r.uniform(0.6f, plan_.rise)), degrees);
      } else if (y > base_) {
        ramp_to(z, y, base_, degrees);
      } else if (y - low > 0.3f) {
        ramp_to(z, y, std::max(low, y - r.uniform(0.5f, 1.0f)), degrees);
      } else {
        ramp_to(z, y, std::min(base_, y + r.uniform(0.5f, 1.0f)), degrees);
      }
    }
    add_span(z, end, y, y);
  }

  // ---- track pieces

  float half_width_at(float z) const {
    for (const Cut& n : narrows_) {
      if (z >= n.z0 && z <= n.z1) return k_narrow_half_width;
    }
    return half_width_;
  }

  static TrackPiece slab(float x0, float x1, float z0, float z1, float y0, float y1) {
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

  // The main track in z0..z1 (one slab, or two in band 3), following the terrain.
  void emit_main(std::vector<TrackPiece>& out, float z0, float z1, float y0, float y1, float w) const {
    if (z1 - z0 < 0.05f) return;
    if (split_) {
      out.push_back(slab(-w, -k_split, z0, z1, y0, y1));
      out.push_back(slab(k_split, w, z0, z1, y0, y1));
    } else {
      out.push_back(slab(-w, w, z0, z1, y0, y1));
    }
  }

  std::vector<TrackPiece> main_track() const {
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

  void emit_piece(std::vector<TrackPiece>& out, const Span& s, float z0, float z1) const {
    const float mid = (z0 + z1) * 0.5f;
    for (const Cut& c : cuts_) {
      if (mid > c.z0 && mid < c.z1) return;
    }
    const auto height = [&](float z) { return s.y0 + (s.y1 - s.y0) * (z - s.z0) / (s.z1 - s.z0); };
    emit_main(out, z0, z1, height(z0), height(z1), half_width_at(mid));
  }

  LevelData snapshot() const {
    LevelData l = level_;
    const float forw = plan_.forwSpeed;
    l.length = length_;
    const float rest = rest_height(plan_.level);
    l.start.position = {0.0f, rest, 0.0f};
    l.start.left_x = -1.2f;
    l.start.right_x = 1.2f;
    const float finish_top = top_at(length_);
    l.finish = {q(glm::vec3(0.0f, finish_top + 0.05f, length_)),
                q(glm::vec3(2.0f * half_width_, 0.1f, 1.0f))};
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

  // ---- elements

  struct State {
    size_t obstacles, zones, strips, cuts, narrows;
  };
  State state() const {
    return {obstacles_.size(), zones_.size(), strips_.size(), cuts_.size(), narrows_.size()};
  }
  void restore(const State& s) {
    obstacles_.resize(s.obstacles);
    zones_.resize(s.zones);
    strips_.resize(s.strips);
    cuts_.resize(s.cuts);
    narrows_.resize(s.narrows);
  }

  float tight() const { return plan_.tight; }

  float revive_after_obstacle() const { return revive_ahead(plan_.level, EndKind::obstacle, false); }

  // Where revives after what is already placed can land: an obstacle's 2.7 (3.5) ahead, a fall's 5 or 8
  // plus the ride of the fall. Falls from gaps, strips and narrow stretches all count.
  std::vector<Cut> landing_shadows() const {
    std::vector<Cut> out;
    for (const Obstacle& o : obstacles_) {
      const float half = o.size.z * 0.5f + k_ball_radius;
      out.push_back({o.position.z - half + revive_after_obstacle(),
                     o.position.z + half + 0.2f + revive_after_obstacle()});
    }
    const float forw = plan_.forwSpeed;
    const float fall = std::sqrt(2.0f * (base_ + k_ball_radius - k_fall_height) / 9.81f);
    const float soonest = revive_ahead(plan_.level, EndKind::fall, false);
    const float latest = revive_ahead(plan_.level, EndKind::fall, true);
    const auto falls = [&](const Cut& c) {
      out.push_back({c.z0 + soonest + forw * 0.8f * fall, c.z1 + latest + forw * (fall + 0.4f)});
    };
    for (const Cut& c : cuts_) falls(c);
    for (const Cut& n : narrows_) falls(n);
    return out;
  }

  // A revive puts the balls at x = -0.3 and 0.3. Whatever closes the middle of the track right after a
  // landing leaves them no way on, so easier levels keep the middle open there; hard ones may not.
  bool keep_middle(float z0, float z1, Rng& r) const {
    const float share = z0 < late_from_ ? 1.0f : std::clamp(1.6f - 2.0f * tight(), 0.0f, 1.0f);
    if (!r.chance(share)) return false;
    return in_landings(z0, z1);
  }

  // The run a ball revived at x = 0.3 needs to steer clear of something closing the middle.
  float escape() const {
    const float side = plan_.level > 40 ? 6.0f : plan_.level > 20 ? 5.0f : 4.5f;
    return 0.95f + 1.5f * plan_.forwSpeed / (0.8f * side);
  }

  bool in_landings(float z0, float z1) const {
    for (const Cut& c : landing_shadows()) {
      if (z0 - escape() < c.z1 && z1 + 0.95f > c.z0) return true;
    }
    return false;
  }

  // The first z from `z` on where a block closing the middle stands clear of every revive's landing.
  float past_landings(float z) const {
    const float half = depth() * 0.5f;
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

  // One lane's block at `at`: an outer one, or an inner one, which waits a little where a revive would
  // run into it; returns where the block went.
  float lane_block_in_turn(float s, float at, Rng& r) {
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

  // A block between |x| = a and |x| = b on the side `s` (-1 left, +1 right).
  void block(float s, float a, float b, float z, float depth) {
    const float x0 = std::min(s * a, s * b), x1 = std::max(s * a, s * b);
    Obstacle o;
    o.kind = ObstacleKind::static_block;
    o.position = q(glm::vec3((x0 + x1) * 0.5f, top_at(z) + k_block_height * 0.5f, z));
    o.size = q(glm::vec3(x1 - x0, k_block_height, depth));
    obstacles_.push_back(o);
  }

  float depth() const { return lerp(0.8f, 1.0f, tight()); }

  // Where a block's edge toward the middle of a lane stands, in |x|: an outer block's inner edge, an
  // inner block's outer edge. Both keep their reach (the edge, widened by the ball's radius) at least the
  // checker's readable margin across the start lane at |x| 1.2, so a ball left there plainly meets the
  // block; tighter levels leave the ball less room beside it.
  float outer_block_edge(Rng& r) const { return lerp(1.45f, 1.25f, tight()) + r.uniform(-0.05f, 0.05f); }
  float inner_block_edge(Rng& r) const { return lerp(0.95f, 1.1f, tight()) + r.uniform(-0.05f, 0.05f); }

  // An outer block leaves the ball the inside of its lane, an inner one the outside.
  void lane_block(float s, bool outer, float z, Rng& r) {
    const float w = half_width_at(z);
    if (outer) {
      block(s, outer_block_edge(r), w, z, depth());
    } else {
      block(s, k_lane_inner, inner_block_edge(r), z, depth());
    }
  }

  std::optional<Cut> place_block(float z, Rng& r) {
    const int n = 1 + (r.chance(0.4f + tight() * 0.4f) ? 1 : 0);
    float at = z;
    for (int i = 0; i < n; ++i) {
      at = lane_block_in_turn(r.sign(), at, r) + plan_.forwSpeed * lerp(1.4f, 0.6f, tight());
    }
    return Cut{z, at - plan_.forwSpeed * lerp(1.4f, 0.6f, tight()) + depth()};
  }

  std::optional<Cut> place_alternating(float z, Rng& r) {
    const int n = 3 + static_cast<int>(std::round(tight() * 3.0f)) + r.pick(2);
    // Early on a block comes every 1.4 s, long enough for a ball revived in the middle to get out of the
    // way of the next one.
    const float step = plan_.forwSpeed * lerp(1.4f, 0.45f, tight());
    float s = r.sign(), at = z;
    for (int i = 0; i < n; ++i, s = -s) at = lane_block_in_turn(s, at, r) + step;
    return Cut{z, at - step + depth()};
  }

  std::optional<Cut> place_mirrored(float z, Rng& r) {
    const int n = 2 + static_cast<int>(std::round(tight() * 2.0f)) + r.pick(2);
    const float step = plan_.forwSpeed * lerp(1.6f, 0.65f, tight());
    bool outward = r.chance(0.5f);
    float at = z;
    for (int i = 0; i < n; ++i, at += step, outward = !outward) {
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

  void strip(float x0, float x1, float z0, float z1) {
    const float y = top_at(z0);
    strips_.push_back(slab(x0, x1, z0, z1, y, y));
  }

  std::optional<Cut> place_bridge(float z, Rng& r) {
    const int gaps = 1 + (r.chance(tight()) ? 1 : 0);
    const float gap = lerp(2.5f, 4.5f, tight()) * r.uniform(0.85f, 1.0f);
    const float width = lerp(1.2f, 0.75f, tight());
    const float between = r.uniform(3.0f, 5.0f);
    const float span = gaps * gap + (gaps - 1) * between;
    if (!flat_over(z - 4.0f, z + span + 6.0f)) return std::nullopt;
    float at = z;
    for (int g = 0; g < gaps; ++g, at += gap + between) {
      const bool middle = keep_middle(at, at + gap, r);
      cuts_.push_back({q(at), q(at + gap)});
      if (middle || r.chance(0.25f)) {
        // One wide strip in the middle carries both balls.
        const float half = lerp(0.8f, 0.6f, tight());
        strip(-half, half, at, at + gap);
        continue;
      }
      for (float s : {-1.0f, 1.0f}) {
        const float c = r.uniform(0.2f + width * 0.5f, std::min(2.2f, half_width_) - width * 0.5f);
        strip(std::min(s * (c - width * 0.5f), s * (c + width * 0.5f)),
              std::max(s * (c - width * 0.5f), s * (c + width * 0.5f)), at, at + gap);
      }
    }
    return Cut{z, z + span};
  }

  std::optional<Cut> place_zigzag(float z, Rng& r) {
    const int n = 3 + r.pick(3);
    const float piece = plan_.forwSpeed * lerp(0.8f, 0.45f, tight());
    const float span = n * piece;
    if (!flat_over(z - 4.0f, z + span + 6.0f)) return std::nullopt;
    cuts_.push_back({q(z), q(z + span)});
    const float outer_edge = std::min(2.2f, half_width_);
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

  void shuttle(glm::vec3 from, glm::vec3 to, glm::vec3 size, float speed, float start) {
    Obstacle o;
    o.kind = ObstacleKind::shuttle;
    o.from = q(from);
    o.to = q(to);
    o.position = q(from + (to - from) * start);
    o.size = q(size);
    o.speed = q(speed);
    obstacles_.push_back(o);
  }

  // An edge shuttle glides in from beyond the track over the lane's outer part; a middle one crosses
  // between the lanes. Either leaves a way beside its whole sweep: its start side is drawn at random.
  void place_one_shuttle(float z, Rng& r, float s, bool middle) {
    const float y = top_at(z) + k_block_height * 0.5f;
    const float speed = lerp(1.2f, 3.0f, tight()) * r.uniform(0.85f, 1.15f);
    if (middle) {
      const float e = lerp(0.35f, 0.55f, tight());
      shuttle({-e, y, z}, {e, y, z}, {0.6f, k_block_height, 0.8f}, speed, r.uniform(0.0f, 1.0f));
    } else {
      const float in = lerp(1.95f, 1.75f, tight());
      shuttle({s * in, y, z}, {s * (half_width_at(z) + 0.7f), y, z}, {0.8f, k_block_height, 0.8f}, speed,
              r.uniform(0.0f, 1.0f));
    }
  }

  std::optional<Cut> place_shuttle(float z, Rng& r) {
    const bool middle = r.chance(0.35f) && !keep_middle(z - 0.4f, z + 0.4f, r);
    place_one_shuttle(z, r, r.sign(), middle);
    return Cut{z - 0.4f, z + 0.4f};
  }

  std::optional<Cut> place_shuttle_block(float z, Rng& r) {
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

  void spinner(float x, float z, float bar, Rng& r) {
    Obstacle o;
    o.kind = ObstacleKind::spinner;
    o.position = q(glm::vec3(x, top_at(z) + bar * 0.5f + 0.15f, z));
    o.size = q(glm::vec3(bar, 0.25f, 0.3f));
    o.speed = q(lerp(90.0f, 220.0f, tight()) * r.uniform(0.9f, 1.1f));
    o.angle = q(r.uniform(0.0f, 180.0f));
    obstacles_.push_back(o);
  }

  std::optional<Cut> place_spinner(float z, Rng& r) {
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

  // The gate's wall drops as the balls roll into its zone, and the zone marks the long path: past the
  // first levels what follows is a stretch of strips over gaps, or blocks in turn.
  std::optional<Cut> place_gate(float z, Rng& r) {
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
      if (const std::optional<Cut> strips = place_bridge(past, r)) return Cut{z - 0.5f, strips->z1};
    }
    float at = past;
    float s = r.sign();
    for (int i = 0; i < 2; ++i, s = -s)
      at = lane_block_in_turn(s, at, r) + plan_.forwSpeed * lerp(1.4f, 0.45f, tight());
    return Cut{z - 0.5f, at};
  }

  // A narrow stretch is narrower than a ball's reach, so its outer edges are exposed; what stands on it
  // sends the balls out towards them: a turning bar over the middle or blocks on the inside, in turn.
  std::optional<Cut> place_narrow(float z, Rng& r) {
    const float run = plan_.forwSpeed * r.uniform(2.0f, 3.5f);
    if (!flat_over(z - 1.0f, z + run + 1.0f)) return std::nullopt;
    narrows_.push_back({q(z), q(z + run)});
    if (r.chance(0.4f)) {
      spinner(0.0f, z + run * 0.5f, lerp(1.4f, 1.8f, tight()), r);
      return Cut{z, z + run};
    }
    const float step = plan_.forwSpeed * lerp(1.2f, 0.6f, tight());
    float s = r.sign();
    for (float at = z + step * 0.5f; at < z + run - 1.0f; at += step, s = -s) {
      lane_block(s, keep_middle(at - depth() * 0.5f, at + depth() * 0.5f, r), at, r);
    }
    return Cut{z, z + run};
  }

  std::optional<Cut> place(Element e, float z, Rng& r) {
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

  // Each element gets a few tries; a try stays when both balls still get through its stretch, and the
  // first that also keeps every revive there safe wins.
  void place_elements() {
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
          std::swap(e, *on_slopes);
        } else if (flat && *flat - z < forw * 6.0f) {
          z = *flat;
        }
      }
      std::optional<Cut> placed;
      int fallback = -1;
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

  // How much level ground an element may need, at most.
  float flat_need(Element e) const {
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

  // The first z from `z` on where `need` of level ground follows.
  std::optional<float> next_flat(float z, float need) const {
    for (const Span& s : spans_) {
      if (s.y0 != s.y1 || s.z1 < z) continue;
      const float from = std::max(z, s.z0 + 4.0f);
      if (from + need <= s.z1) return from;
    }
    return std::nullopt;
  }

  // The pool is drawn like a bag, so every element of it comes round before any comes twice. A zigzag
  // leaves no revive behind it, so it waits for the late stretch when the bag allows.
  Element draw_from_pool(float z) {
    if (bag_.empty()) {
      bag_ = plan_.pool;
      for (size_t i = bag_.size(); i > 1; --i)
        std::swap(bag_[i - 1], bag_[static_cast<size_t>(rng_.pick(static_cast<int>(i)))]);
    }
    size_t pick = 0;
    while (pick + 1 < bag_.size() && bag_[pick] == E::zigzag && z < late_from_) ++pick;
    const Element e = bag_[pick];
    bag_.erase(bag_.begin() + static_cast<std::ptrdiff_t>(pick));
    return e;
  }

  enum class Try { unfit, passable, good };

  Try try_place(Element e, float z, float end, size_t slot, int attempt) {
    const State before = state();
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

  std::optional<Cut> place_for_real(Element e, float z, size_t slot, int attempt) {
    Rng r(mix(mix(seed_, plan_.level), slot * 64 + static_cast<size_t>(attempt)));
    return place(e, z, r);
  }

  void add_zone(ZoneKind kind, float z) {
    Zone zone;
    zone.kind = kind;
    const float y = top_at(z);
    zone.box = {q(glm::vec3(0.0f, y + 1.0f, z)), q(glm::vec3(2.0f * k_half_width, 2.0f, 1.0f))};
    zones_.push_back(zone);
  }

  // Where a revive cannot land, a long-path zone first (a fall then revives 8 ahead, past the trouble),
  // and where that does not help, a no-revive zone before the trouble; the game keeps both marks for the
  // rest of the level.
  void mark_revive_stretches() {
    const ZoneKind no_revive =
        plan_.level >= k_first_high_level ? ZoneKind::nowatch_collider : ZoneKind::nowatch;
    for (int round = 0; round < 12; ++round) {
      const std::optional<RunEnd> bad = first_unsafe(snapshot());
      if (!bad) return;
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

  static std::optional<RunEnd> first_unsafe(const LevelData& l) {
    const LevelAnalysis a = analyse_level(l);
    std::optional<RunEnd> first;
    for (const RunEnd& end : a.ends) {
      if (!end.safe && (!first || end.z0 < first->z0)) first = end;
    }
    return first;
  }

  // ---- gems

  // Lines and arcs in each lane, pulled onto the ways that still reach the finish so that a gem is never
  // bait; counted levels fill most of the run, others a third of it.
  void lay_gems(const LevelAnalysis& ways) {
    Rng r(mix(seed_, plan_.level * 7 + 3));
    const bool counted = is_counted_level(plan_.level);
    const float first = 6.0f, last = length_ - 3.0f;
    const float cover = counted ? 0.75f : 0.4f;
    const float spacing =
        std::clamp(2.0f * (last - first) * cover / static_cast<float>(plan_.gems), 1.2f, 4.0f);
    const int cap = counted ? k_max_points_gems : plan_.gems;
    std::vector<Gem> gems;
    for (int b = 0; b < 2; ++b) {
      const float s = b == 0 ? -1.0f : 1.0f;
      float z = first + r.uniform(0.0f, spacing);
      while (z < last) {
        const float run = r.uniform(8.0f, 20.0f);
        const float wave = r.uniform(10.0f, 25.0f), phase = r.uniform(0.0f, 6.283f);
        const float amp = r.uniform(0.0f, 0.8f), mid = s * r.uniform(0.9f, 1.5f);
        for (float at = z; at < std::min(z + run, last); at += spacing) {
          const size_t k = static_cast<size_t>(std::max(0.0f, (at - ways.z0) / ways.step));
          if (k >= ways.balls[b].reach.size()) break;
          const IntervalSet safe = ways.balls[b].reach[k].intersect(ways.balls[b].viable[k]);
          float x = mid + amp * std::sin(6.283f * (at - z) / wave + phase);
          if (!safe.contains(x)) {
            std::optional<float> nearest;
            for (const Interval& part : safe.parts()) {
              const float c = std::clamp(x, part.lo + 0.05f, part.hi - 0.05f);
              if (part.hi - part.lo < 0.1f) continue;
              if (!nearest || std::abs(c - x) < std::abs(*nearest - x)) nearest = c;
            }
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
    // Over the cap, gems are thinned evenly, so a gem run still reaches the finish.
    if (gems.size() > static_cast<size_t>(cap)) {
      std::vector<Gem> kept;
      for (size_t i = 0; i < static_cast<size_t>(cap); ++i)
        kept.push_back(gems[i * gems.size() / static_cast<size_t>(cap)]);
      gems = std::move(kept);
    }
    level_.gems = gems;
  }

  // ---- scenery

  void add_decor() {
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
        cloud.to = q(cloud.position + glm::vec3(side * r.uniform(2.0f, 4.0f), 0.0f, 0.0f));
        cloud.speed = q(r.uniform(0.3f, 0.8f));
      }
      level_.decor.push_back(cloud);
      if (r.chance(band_ == 1 ? 0.35f : 0.25f)) {
        Decor island;
        island.position =
            q(glm::vec3(-side * r.uniform(6.0f, 12.0f), base - r.uniform(2.0f, 6.0f), z + 4.0f));
        island.size = q(glm::vec3(r.uniform(2.0f, 5.0f), r.uniform(0.8f, 2.0f), r.uniform(2.0f, 5.0f)));
        level_.decor.push_back(island);
      }
      if (band_ > 1 && r.chance(band_ == 2 ? 0.3f : 0.5f)) {
        // Crystals turning beside the track in the later bands.
        Decor crystal;
        crystal.color = DecorColor::edge;
        crystal.position =
            q(glm::vec3(side * r.uniform(4.5f, 8.0f), top_at(z) + r.uniform(0.5f, 3.0f), z + 2.0f));
        crystal.size = glm::vec3(0.6f, 1.4f, 0.6f);
        crystal.motion = DecorMotion::spin;
        crystal.speed = q(r.uniform(60.0f, 120.0f));
        level_.decor.push_back(crystal);
      }
    }
  }

  const LevelPlan& plan_;
  uint64_t seed_;
  Rng rng_;
  LevelData level_;
  int band_ = 1;
  float length_ = 0.0f;
  float base_ = 0.45f;
  float half_width_ = k_half_width;
  bool split_ = false;
  float calm_end_ = 0.0f;
  float late_from_ = 0.0f;
  std::vector<Element> bag_;
  std::vector<Span> spans_;
  std::vector<Cut> cuts_;
  std::vector<Cut> narrows_;
  std::vector<TrackPiece> strips_;
  std::vector<Obstacle> obstacles_;
  std::vector<Zone> zones_;
};

}  // namespace

const std::vector<LevelPlan>& difficulty_table() {
  static const std::vector<LevelPlan> table = make_table();
  return table;
}

LevelData generate_level(int level, uint64_t seed) {
  const std::vector<LevelPlan>& table = difficulty_table();
  const LevelPlan& plan = table.at(static_cast<size_t>(std::clamp(level, 1, k_level_count) - 1));
  return Builder(plan, seed).build();
}

}  // namespace sky
