/*
 * Holds the plan for each of the 60 levels and the colours of the three bands. make_table() adds
 * the plans in level order through a small helper, which works out the run time and a default gem
 * count for each row. A plan's opening elements are placed first and in order, and its pool is
 * then drawn from at random until the track is full. Over the table speed and tightness broadly
 * rise and gaps shrink, with some relief on the gem runs. band_look() stands apart and turns a
 * band number into colours.
 */
#include "tools/levels/level_builder.h"

#include <cmath>

#include "game/state/level_rules.h"

namespace sky::gen {

namespace {

// Grows in a straight line from 20 s at level 1 to 60 s at level 60, rounded to half seconds.
// Level 2 gives 20.68, which doubles to 41.36, rounds to 41 and ends as 20.5.
float run_seconds(int level) {
  return std::round((20.0f + 40.0f * static_cast<float>(level - 1) / 59.0f) * 2.0f) / 2.0f;
}

}  // namespace

std::vector<LevelPlan> make_table() {
  // The shared pools build on each other: this one has neither gates nor narrow stretches, all
  // adds the gate, and high_all adds the narrow stretch too.
  const std::vector<E> band1 = {E::block,  E::alternating, E::mirrored,      E::bridge,
                                E::zigzag, E::shuttle,     E::shuttle_block, E::spinner};
  const std::vector<E> all = {E::block,   E::alternating,   E::mirrored, E::bridge, E::zigzag,
                              E::shuttle, E::shuttle_block, E::spinner,  E::gate};
  std::vector<E> high_all = all;
  high_all.push_back(E::narrow);
  std::vector<LevelPlan> t;
  // After the idea come forward speed, gap in seconds and tightness between 0 and 1. The last
  // three values can be left out only from the end, so a flat level with its own gem count has to
  // spell out terrain and rise as well.
  const auto row = [&](int level, std::string idea, float forw, float gap, float tight,
                       std::vector<E> opening, std::vector<E> pool, Terrain terrain = Terrain::flat,
                       float rise = 0.0f, int gems = 0) {
    const float seconds = run_seconds(level);
    // Filled by position, so the order must match the fields of LevelPlan.
    LevelPlan p{level,           std::move(idea), forw, seconds, gap, tight, std::move(opening),
                std::move(pool), terrain,         rise, gems};
    // 0 stands for no count of its own, so level 12 gets 42 gems. Every fifth level gives its own
    // number.
    if (p.gems == 0) p.gems = 30 + level;
    t.push_back(std::move(p));
  };
  // Band 1: one element at a time on flat track; levels 1 to 3 also preview every element once.
  row(1, "gem lines; a block in one lane; a block gliding in at the edge", 6.0f, 1.7f, 0.0f,
      {E::block, E::block, E::shuttle}, {E::block});
  // The opening brings in the new elements in a fixed order, and a pool of plain blocks fills the
  // rest.
  row(2, "alternating blocks; a first gap on wide bridges; a bar turning at the edge", 6.0f, 1.7f, 0.05f,
      {E::alternating, E::bridge, E::spinner}, {E::block});
  row(3, "mirrored blocks; a gate that opens as the balls arrive; a no-revive zigzag", 6.0f, 1.7f, 0.05f,
      {E::mirrored, E::gate, E::zigzag}, {E::mirrored});
  // Changes the row added last, so it has to stay right behind level 3. place_elements() then puts
  // a nowatch zone 3 units before the last opening element, the zigzag.
  t.back().no_revive_last = true;
  row(4, "mirrored and alternating blocks together", 6.0f, 1.6f, 0.1f, {E::mirrored, E::alternating},
      {E::block, E::alternating, E::mirrored});
  // With no opening, the pool is drawn from at once.
  row(5, "first gem run: lines and arcs between blocks", 6.0f, 1.8f, 0.1f, {},
      {E::block, E::alternating, E::mirrored}, Terrain::flat, 0.0f, 60);
  row(6, "bridges over gaps", 6.5f, 1.6f, 0.15f, {E::bridge, E::bridge}, {E::bridge, E::block});
  row(7, "bridges and blocks", 6.5f, 1.5f, 0.2f, {E::bridge}, {E::bridge, E::block, E::alternating});
  row(8, "zigzag paths", 6.5f, 1.5f, 0.2f, {E::zigzag}, {E::zigzag, E::bridge, E::block});
  row(9, "bridges and zigzags between blocks", 6.5f, 1.4f, 0.25f, {},
      {E::bridge, E::zigzag, E::alternating, E::mirrored});
  // The bridge stands in the pool twice, so two of every three draws are bridges.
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
  // The bag is dealt out before it is filled again, so all eight elements are drawn once before
  // one repeats.
  row(18, "short combinations of everything so far", 7.5f, 1.2f, 0.4f, {}, band1);
  row(19, "short combinations, closer together", 7.5f, 1.1f, 0.45f, {}, band1);
  row(20, "band finale: a long gem run through every element", 7.5f, 1.3f, 0.45f, {}, band1, Terrain::flat,
      0.0f, 140);
  // Band 2: height where the camera follows it, moving obstacles, both balls busy at once.
  row(21, "ramps and dips", 7.5f, 1.3f, 0.4f, {}, {E::block, E::alternating}, Terrain::dips);
  // Dips leave rise at 0: the track sinks up to 1 below its base and comes back, but does not
  // climb above it.
  row(22, "blocks on slopes", 7.5f, 1.2f, 0.45f, {}, {E::block, E::alternating, E::mirrored}, Terrain::dips);
  row(23, "dips with bridges and spinners", 7.5f, 1.2f, 0.45f, {},
      {E::alternating, E::mirrored, E::bridge, E::spinner}, Terrain::dips);
  row(24, "rolling track, both balls busy", 7.5f, 1.1f, 0.5f, {}, {E::alternating, E::mirrored, E::shuttle},
      Terrain::dips);
  // A rise of 1.5 lets the track climb that far above its base, though make_profile() holds climbs
  // back until after late_from_.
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
  // Left flat, so bridges and zigzags need not wait for a level stretch.
  row(33, "flat, fast and dense: strips", 8.5f, 0.9f, 0.6f, {},
      {E::bridge, E::zigzag, E::alternating, E::mirrored});
  // Nothing in this pool needs level ground, so the elements can stand on the slopes.
  row(34, "steps and long slopes", 8.5f, 1.0f, 0.6f, {}, {E::spinner, E::block, E::alternating},
      Terrain::steps, 2.0f);
  row(35, "gem run down steps and up long slopes", 8.5f, 1.1f, 0.6f, {}, {E::spinner, E::gate, E::mirrored},
      Terrain::steps, 2.0f, 150);
  row(36, "spinners on slopes", 8.5f, 1.0f, 0.65f, {}, {E::spinner, E::shuttle, E::alternating},
      Terrain::steps, 2.0f);
  // The gate needs level ground. If the steps leave none in reach, place_elements() gives this
  // opening up after about 4 s of travel and goes on with the pool.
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
  // The climb has its own five ramps and does not use rise. The pool holds only elements that can
  // stand on slopes.
  row(46, "the climb to the high track", 9.0f, 0.9f, 0.75f, {},
      {E::block, E::alternating, E::spinner, E::mirrored}, Terrain::climb);
  // The first level with narrow stretches; as the opening, one is tried before anything from the
  // pool.
  row(47, "the high track: narrow, exposed, no-revive stretches", 9.5f, 0.9f, 0.75f, {E::narrow},
      {E::narrow, E::zigzag, E::bridge, E::spinner, E::alternating}, Terrain::high);
  row(48, "high and narrow, with movers", 9.5f, 0.85f, 0.78f, {},
      {E::narrow, E::shuttle_block, E::bridge, E::spinner, E::mirrored}, Terrain::high);
  row(49, "high and exposed: strips over the drop", 9.5f, 0.85f, 0.8f, {},
      {E::narrow, E::zigzag, E::bridge, E::gate, E::alternating}, Terrain::high);
  row(50, "gem run high up", 9.5f, 0.9f, 0.78f, {}, {E::narrow, E::bridge, E::spinner, E::mirrored},
      Terrain::high, 0.0f, 180);
  // Levels 47 to 50 have no rise and only dip below the high base. From here to 59 the track can
  // also climb 1.5 above it.
  row(51, "the hardest combinations: blocks and movers", 10.0f, 0.75f, 0.85f, {},
      {E::alternating, E::mirrored, E::shuttle_block, E::spinner}, Terrain::high, 1.5f);
  row(52, "the hardest combinations: strips", 10.0f, 0.75f, 0.85f, {},
      {E::bridge, E::zigzag, E::narrow, E::alternating}, Terrain::high, 1.5f);
  row(53, "the hardest combinations: gates and spinners", 10.0f, 0.72f, 0.88f, {},
      {E::gate, E::spinner, E::shuttle, E::mirrored}, Terrain::high, 1.5f);
  row(54, "the hardest combinations of all", 10.0f, 0.7f, 0.9f, {}, high_all, Terrain::high, 1.5f);
  row(55, "gem run through the hardest combinations", 10.0f, 0.8f, 0.88f, {}, high_all, Terrain::high, 1.5f,
      190);
  // Only the pace changes within these four rows, besides what follows from the level number: gap
  // falls from 0.68 to 0.62 while tightness goes from 0.9 up to 0.975.
  for (int level = 56; level <= 59; ++level) {
    row(level, "the final gauntlet", 10.0f, 0.68f - 0.02f * static_cast<float>(level - 56),
        0.9f + 0.025f * static_cast<float>(level - 56), {}, high_all, Terrain::high, 1.5f);
  }
  // The pool is empty, so nothing is placed after the ten opening elements and the rest of the
  // track stays open. An element that finds no room in time is dropped and does not come back
  // later.
  row(60, "finale: every element once, and a last gem run to the finish", 10.0f, 0.8f, 0.9f,
      {E::block, E::alternating, E::mirrored, E::bridge, E::zigzag, E::shuttle, E::shuttle_block, E::spinner,
       E::gate, E::narrow},
      {}, Terrain::high, 0.0f, 200);
  return t;
}

// Any band other than 1 or 2 gets the evening colours. The values are given by position, so their
// order must match BandLook.
BandLook band_look(int band) {
  // Splits 0xRRGGBB into three parts from 0 to 1: 0xff8000 becomes 1.0, 0.5 and 0.0. The division
  // comes after the change to float, as whole numbers would give 0 for anything below 255.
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

}  // namespace sky::gen
