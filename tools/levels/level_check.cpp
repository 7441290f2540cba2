/*
 * Sets up and runs the level analysis, then condenses its result into a line of text. The Checker
 * constructor derives the grid and sideways reach from the level and settings, and run() fills one
 * shared LevelAnalysis in stages. analyse_level makes a fresh Checker for each call.
 */
#include "tools/levels/level_check.h"

#include <algorithm>
#include <cstdio>

#include "game/state/level_rules.h"
#include "tools/levels/level_checker.h"

namespace sky {
namespace checks {

// The format may use up to three floating-point conversions; text beyond 159 characters is cut
// off.
std::string fmt(const char* format, double a, double b, double c) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string level_name(int level) {
  return fmt("level %02.0f", level);
}

Checker::Checker(const LevelData& level, const CheckSettings& settings, std::optional<CheckWindow> window)
    : level_(level), index_(level), s_(settings), window_(window) {
  lanes_[0] = {level.tunables.left.minX, level.tunables.left.maxX};
  lanes_[1] = {level.tunables.right.minX, level.tunables.right.maxX};
  rest_ = rest_height(level.level);
  const float finish_front = level.finish.position.z - level.finish.size.z * 0.5f - k_ball_radius;
  from_ = window ? window->from : level.start.position.z;
  to_ = window ? std::min(window->to, finish_front) : finish_front;
  // Counts grid points with both ends: a span of 2 at step 0.5 gives 4 + 1 = 5. An empty or
  // reversed span still gets one.
  steps_ = static_cast<size_t>(std::max(1.0f, std::floor((to_ - from_) / s_.step) + 1.0f));
  // Sideways travel per grid step: share 0.8, sideSpeed 5, step 0.05 and forwSpeed 10 give 0.02.
  lateral_ = s_.side_share * level.tunables.sideSpeed * s_.step / level.tunables.forwSpeed;
  out_.z0 = from_;
  out_.step = s_.step;
  out_.seconds = level.length / level.tunables.forwSpeed;
}

LevelAnalysis Checker::run() {
  find_ball_heights();
  find_zones();
  for (int b = 0; b < 2; ++b) find_ways(b);
  find_landings();
  find_obstacle_ends();
  find_fall_ends();
  for (RunEnd& end : out_.ends) judge(end);
  if (!window_) check_rules();
  // Moving the result out leaves out_ spent, so a Checker runs once.
  return std::move(out_);
}

}  // namespace checks

using checks::Checker;
using checks::fmt;
using checks::level_name;

float revive_ahead(int level, EndKind kind, bool long_path) {
  return revive_placement(kind == EndKind::fall, long_path, level).distance;
}

LevelAnalysis analyse_level(const LevelData& level, const CheckSettings& settings,
                            std::optional<CheckWindow> window) {
  return Checker(level, settings, window).run();
}

std::string report_line(const LevelData& level, const LevelAnalysis& analysis) {
  int safe = 0, no_revive = 0;
  for (const RunEnd& end : analysis.ends) {
    // Tested first because safe is also true where no revive is offered; unsafe revives enter
    // neither count.
    if (!end.revive) {
      ++no_revive;
    } else if (end.safe) {
      ++safe;
    }
  }
  std::string line = level_name(level.level) + (analysis.ok() ? "  ok    " : "  FAIL  ");
  line += fmt("%5.1f s  %3.0f run ends: ", analysis.seconds, static_cast<double>(analysis.ends.size()));
  line += fmt("%.0f revive-safe, %.0f no-revive", safe, no_revive);
  if (!analysis.ok()) {
    line +=
        fmt("  (%.0f faults) ", static_cast<double>(analysis.failures.size())) + analysis.failures.front();
  }
  return line;
}

}  // namespace sky
