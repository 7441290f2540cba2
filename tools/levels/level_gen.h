#pragma once
// The level generator: the sixty levels from a seed and a difficulty table. Each row of the table says
// what a level teaches (its opening elements and the pool it draws from), its pace, length, density,
// terrain and gem target; the generator lays the elements out, keeps only placements the level checks
// accept, marks with no-revive or long-path zones the stretches where a revive cannot land, then lays the
// gems along the ways that reach the finish and adds the band's scenery.
// Deterministic: the same seed and table give the same LevelData and so the same file bytes. It does
// not write files (the skyduo_levelgen tool does) and does not tune itself by play.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level_file/level_file.h"

namespace sky {

// The elements a level is built from.
enum class Element {
  block,        // a block in one lane
  alternating,  // blocks in turn, left and right
  mirrored,     // both balls outward or inward at once
  bridge,       // gaps crossed on strips
  zigzag,       // strips that shift sideways
  shuttle,      // a block gliding across part of the track
  shuttle_block,
  spinner,  // a bar turning across the track
  gate,     // a long-path zone whose enemy goes away as the balls arrive
  narrow,   // a stretch of narrow, exposed track
};

enum class Terrain { flat, dips, rolling, steps, climb, high };

struct LevelPlan {
  int level;
  std::string idea;
  float forwSpeed;
  float seconds;                 // how long the run lasts at forwSpeed
  float gap;                     // seconds of travel between elements
  float tight;                   // 0 easy .. 1 hard: narrower ways, faster movers
  std::vector<Element> opening;  // placed first, in order
  std::vector<Element> pool;     // drawn from afterwards
  Terrain terrain;
  float rise;                   // how far the terrain may climb above its base (its dips reach 1.0 below)
  int gems;                     // the gem target (counted levels: all under "Points")
  bool no_revive_last = false;  // marks the last opening element no-revive whatever the checks say
};

inline constexpr uint64_t k_level_seed = 20240617;

// The sixty rows, level 1 first.
const std::vector<LevelPlan>& difficulty_table();
// The level built from its row of the table.
LevelData generate_level(int level, uint64_t seed = k_level_seed);

}  // namespace sky
