#pragma once
// The level generator's working parts (tools/levels only): its constants, its random numbers, and the
// `Builder` that lays one level out from its row of the difficulty table. Its steps live by what they make:
//   level_gen.cpp            the build in order, and the public entry points of level_gen.h;
//   level_gen_table.cpp      the difficulty table (the sixty rows) and each band's look;
//   level_gen_track.cpp      the terrain, the main track, and the strips and narrow stretches over gaps;
//   level_gen_obstacles.cpp  blocks, shuttles, spinners and gates, and laying the elements out;
//   level_gen_gems.cpp       the gems, the no-revive and long-path zones, and the scenery.
// Not for the game or the checker, which call level_gen.h.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "game/level_file/level_file.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_gen.h"

namespace sky::gen {

using E = Element;

using E = Element;

inline constexpr float k_thickness = 0.5f;   // track slabs
inline constexpr float k_half_width = 2.6f;  // full track, x from -2.6 to 2.6
inline constexpr float k_high_half_width = 2.3f;
inline constexpr float k_narrow_half_width =
    1.95f;                               // narrower than a ball's reach: its outer edge is exposed
inline constexpr float k_split = 0.15f;  // band 3 runs on two slabs with this half gap between them
inline constexpr float k_block_height = 1.0f;
inline constexpr float k_inner_block_from = 0.3f;  // an inner block reaches in to near the middle
inline constexpr float k_track_behind = 8.0f;      // track behind the start, under the camera
inline constexpr float k_run_out = 15.0f;          // track past the finish
inline constexpr int k_attempts = 8;
inline constexpr float k_run_up_gems_from = 4.0f;  // the run-up's gem lines start here along the track
inline constexpr int k_run_up_line = 7;            // gems in each of them
inline constexpr float k_run_up_swing = 0.65f;     // how far they swing out

inline float q(float v) {
  return std::round(v * 1000.0f) / 1000.0f;
}
inline glm::vec3 q(glm::vec3 v) {
  return {q(v.x), q(v.y), q(v.z)};
}
inline float lerp(float a, float b, float t) {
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

inline uint64_t mix(uint64_t a, uint64_t b) {
  Rng r(a ^ (b * 0x2545f4914f6cdd1dull));
  return r.next();
}

// The sixty rows of the difficulty table, level 1 first, and a band's look.
std::vector<LevelPlan> make_table();
BandLook band_look(int band);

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
  Builder(const LevelPlan& plan, uint64_t seed);
  LevelData build();

 private:
  struct State {
    size_t obstacles, zones, strips, cuts, narrows;
  };
  float tight() const { return plan_.tight; }
  float revive_after_obstacle() const { return revive_ahead(plan_.level, EndKind::obstacle, false); }
  float depth() const { return lerp(0.8f, 1.0f, tight()); }
  // Where a block's edge toward the middle of a lane stands, in |x|: an outer block's inner edge, an
  // inner block's outer edge. Both keep their reach (the edge, widened by the ball's radius) at least the
  // checker's readable margin across the start lane at |x| 1.2, so a ball left there plainly meets the
  // block; tighter levels leave the ball less room beside it.
  float outer_block_edge(Rng& r) const { return lerp(1.45f, 1.25f, tight()) + r.uniform(-0.05f, 0.05f); }
  float inner_block_edge(Rng& r) const { return lerp(0.95f, 1.1f, tight()) + r.uniform(-0.05f, 0.05f); }
  enum class Try { unfit, passable, good };

  // level_gen_track.cpp: the terrain, the main track, strips over gaps and narrow stretches
  float top_at(float z) const;
  // True when z0..z1 lies on one flat span.
  bool flat_over(float z0, float z1) const;
  void add_span(float z0, float z1, float y0, float y1);
  void ramp_to(float& z, float& y, float target, float degrees);
  void make_profile();
  float half_width_at(float z) const;
  static TrackPiece slab(float x0, float x1, float z0, float z1, float y0, float y1);
  // The main track in z0..z1 (one slab, or two in band 3), following the terrain.
  void emit_main(std::vector<TrackPiece>& out, float z0, float z1, float y0, float y1, float w) const;
  std::vector<TrackPiece> main_track() const;
  void emit_piece(std::vector<TrackPiece>& out, const Span& s, float z0, float z1) const;
  LevelData snapshot() const;
  void strip(float x0, float x1, float z0, float z1);
  std::optional<Cut> place_bridge(float z, Rng& r);
  std::optional<Cut> place_zigzag(float z, Rng& r);
  // A narrow stretch is narrower than a ball's reach, so its outer edges are exposed; what stands on it
  // sends the balls out towards them: a turning bar over the middle or blocks on the inside, in turn.
  std::optional<Cut> place_narrow(float z, Rng& r);
  // How much level ground an element may need, at most.
  float flat_need(Element e) const;
  // The first z from `z` on where `need` of level ground follows.
  std::optional<float> next_flat(float z, float need) const;

  // level_gen_obstacles.cpp: the elements that stand in the way, and laying them out
  State state() const;
  void restore(const State& s);
  // Where revives after what is already placed can land: an obstacle's 2.7 (3.5) ahead, a fall's 5 or 8
  // plus the ride of the fall. Falls from gaps, strips and narrow stretches all count.
  std::vector<Cut> landing_shadows() const;
  // A revive puts the balls on their inner limits. Whatever closes the middle of the track right after a
  // landing leaves them no way on, so easier levels keep the middle open there; hard ones may not.
  bool keep_middle(float z0, float z1, Rng& r) const;
  // The run a ball revived on its inner limit needs to steer clear of something closing the middle.
  float escape() const;
  bool in_landings(float z0, float z1) const;
  // The first z from `z` on where a block closing the middle stands clear of every revive's landing.
  float past_landings(float z) const;
  // One lane's block at `at`: an outer one, or an inner one, which waits a little where a revive would
  // run into it; returns where the block went.
  float lane_block_in_turn(float s, float at, Rng& r);
  // A block between |x| = a and |x| = b on the side `s` (-1 left, +1 right).
  void block(float s, float a, float b, float z, float depth);
  // An outer block leaves the ball the inside of its lane, an inner one the outside.
  void lane_block(float s, bool outer, float z, Rng& r);
  std::optional<Cut> place_block(float z, Rng& r);
  std::optional<Cut> place_alternating(float z, Rng& r);
  std::optional<Cut> place_mirrored(float z, Rng& r);
  void shuttle(glm::vec3 from, glm::vec3 to, glm::vec3 size, float speed, float start);
  // An edge shuttle glides in from beyond the track over the lane's outer part; a middle one crosses
  // between the lanes. Either leaves a way beside its whole sweep: its start side is drawn at random.
  void place_one_shuttle(float z, Rng& r, float s, bool middle);
  std::optional<Cut> place_shuttle(float z, Rng& r);
  std::optional<Cut> place_shuttle_block(float z, Rng& r);
  void spinner(float x, float z, float bar, Rng& r);
  std::optional<Cut> place_spinner(float z, Rng& r);
  // The gate's wall drops as the balls roll into its zone, and the zone marks the long path: past the
  // first levels what follows is a stretch of strips over gaps, or blocks in turn.
  std::optional<Cut> place_gate(float z, Rng& r);
  std::optional<Cut> place(Element e, float z, Rng& r);
  // Each element gets a few tries; a try stays when both balls still get through its stretch, and the
  // first that also keeps every revive there safe wins.
  void place_elements();
  // The pool is drawn like a bag, so every element of it comes round before any comes twice. A zigzag
  // leaves no revive behind it, so it waits for the late stretch when the bag allows.
  Element draw_from_pool(float z);
  Try try_place(Element e, float z, float end, size_t slot, int attempt);
  std::optional<Cut> place_for_real(Element e, float z, size_t slot, int attempt);

  // level_gen_gems.cpp: gems, revive zones and scenery
  void add_zone(ZoneKind kind, float z);
  // Where a revive cannot land, a long-path zone first (a fall then revives 8 ahead, past the trouble),
  // and where that does not help, a no-revive zone before the trouble; the game keeps both marks for the
  // rest of the level.
  void mark_revive_stretches();
  static std::optional<RunEnd> first_unsafe(const LevelData& l);
  // Lines and arcs in each lane, pulled onto the ways that still reach the finish so that a gem is never
  // bait; counted levels fill most of the run, others a third of it.
  void lay_gems(const LevelAnalysis& ways);
  // The run-up's gem lines: from each ball's start they swing out towards the track's edges and back,
  // so that both thumbs follow them at once before anything stands in the way.
  std::vector<Gem> run_up_gems(bool counted) const;
  void add_decor();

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

}  // namespace sky::gen
