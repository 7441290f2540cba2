/*
 * Builds a level from its table row: terrain profile, elements, revive zones, gems, then scenery.
 * The order matters, as the gems follow an analysis of the finished track and zones.
 */
#include "tools/levels/level_gen.h"

#include <algorithm>
#include <cmath>

#include "game/state/level_rules.h"
#include "tools/levels/level_builder.h"

namespace sky {
namespace gen {

Builder::Builder(const LevelPlan& plan, uint64_t seed)
    : plan_(plan), seed_(seed), rng_(mix(seed, plan.level)) {
  level_.level = plan.level;
  level_.idea = plan.idea;
  band_ = level_band(plan.level);
  const float forw = plan.forwSpeed;
  // Rounds to half units: 123.3 becomes 123.5.
  length_ = std::round(forw * plan.seconds * 2.0f) / 2.0f;
  base_ = rest_height(plan.level) - k_ball_radius;
  half_width_ = plan.level >= k_first_high_level ? k_high_half_width : k_half_width;
  split_ = band_ == 3;
  calm_end_ = CheckSettings{}.calm_seconds * forw;
  // Harder levels end in a stretch that may leave no revive: dense elements, climbs, zigzags.
  late_from_ = length_ * lerp(0.9f, 0.45f, plan.tight);
}

LevelData Builder::build() {
  make_profile();
  place_elements();
  mark_revive_stretches();
  const LevelData bare = snapshot();
  const LevelAnalysis ways = analyse_level(bare, {});
  // lay_gems reads surfaces from level_, so the snapshot must be stored before it runs.
  level_ = bare;
  lay_gems(ways);
  add_decor();
  return level_;
}

}  // namespace gen

const std::vector<LevelPlan>& difficulty_table() {
  static const std::vector<LevelPlan> table = gen::make_table();
  return table;
}

LevelData generate_level(int level, uint64_t seed) {
  const std::vector<LevelPlan>& table = difficulty_table();
  // Levels outside the table are held to its first or last row.
  const LevelPlan& plan = table.at(static_cast<size_t>(std::clamp(level, 1, k_level_count) - 1));
  return gen::Builder(plan, seed).build();
}

}  // namespace sky
