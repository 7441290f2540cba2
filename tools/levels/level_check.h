#pragma once
// The level checks: both balls have a way from the start to the finish within their own ranges at the
// level's sideSpeed, and at every point where a run can end (an obstacle, a gate's enemy, a stretch where
// a ball can fall) a revive lands both balls on the track, clear of obstacles and with a way on, unless
// a no-revive zone was entered before; plus the level rules (flat tracks where the camera keeps its
// height, the calm run-up with a gem line for each ball, the resting height, gems a ball can take without
// dying, still blocks that plainly block or plainly clear the lanes a ball is left in). It walks a grid along
// z and counts moving obstacles by their whole sweep; it does not simulate physics, so it keeps margins
// (clearance, edge margin, a share of sideSpeed) on the safe side of the game.
#include <optional>
#include <string>
#include <vector>

#include "game/level_file/level_file.h"
#include "tools/levels/interval_set.h"

namespace sky {

struct CheckSettings {
  float step = 0.05f;        // grid along z
  float clearance = 0.1f;    // kept between a ball and any obstacle, beyond the ball's radius
  float edge_margin = 0.1f;  // a ball centre stays this far inside a track edge
  // A still block's reach stays this far from each place a ball is left in (its start, either limit of
  // its range): plainly in that lane or plainly clear of it, never a hair either way.
  float readable = 0.14f;
  float side_share = 0.8f;  // the share of sideSpeed a player is counted on for
  float max_drop = 1.0f;    // a revive may drop the balls this far onto the track
  // The run-up: nothing can end a run this long after the start, and the level's idea comes within
  // `idea_within` seconds after it; meanwhile each ball has a line of at least `run_up_gems` gems that
  // swings at least `run_up_swing` across its lane, so that both thumbs steer from the first seconds.
  // (A ball takes a gem a whole unit away, so a line in a lane cannot force a steer; it shows the way.)
  float calm_seconds = 3.0f;
  float idea_within = 2.0f;
  int run_up_gems = 3;
  float run_up_swing = 0.5f;
  float min_seconds = 15.0f;
  float max_seconds = 70.0f;
};

// A part of the level the checks look at; the whole level when not given.
struct CheckWindow {
  float from;
  float to;
};

enum class EndKind { obstacle, enemy, fall };

// A stretch where a run can end, and what a revive there does.
struct RunEnd {
  EndKind kind = EndKind::obstacle;
  int index = -1;   // obstacles[index] or zones[index] (enemy); -1 for a fall
  int ball = -1;    // 0 left, 1 right for a fall; -1 for either
  float z0 = 0.0f;  // ball centre z where the run can end (for a fall: where the ball leaves the track)
  float z1 = 0.0f;
  bool revive = true;  // false when a no-revive zone is always entered first
  bool safe = true;    // every landing there is good (true when no revive is offered)
  std::string fault;   // the first bad landing, when not safe
};

// One ball along the grid: where its centre may be, where it can get to from the start, and where the
// finish can still be reached from.
struct BallWays {
  std::vector<IntervalSet> allowed;
  std::vector<IntervalSet> reach;
  std::vector<IntervalSet> viable;
};

struct LevelAnalysis {
  float z0 = 0.0f;
  float step = 0.05f;
  BallWays balls[2];
  std::vector<RunEnd> ends;
  std::vector<std::string> failures;
  float seconds = 0.0f;
  bool ok() const { return failures.empty(); }
  float z_at(size_t k) const { return z0 + step * static_cast<float>(k); }
};

// How far on the checks count a revive to move the run after an end of this kind (a fall on a long path
// when `long_path`): the game's own rule, from game/state/level_rules.h.
float revive_ahead(int level, EndKind kind, bool long_path);

// Every check over the level (or over a window of it, skipping the whole-level rules).
LevelAnalysis analyse_level(const LevelData& level, const CheckSettings& settings = {},
                            std::optional<CheckWindow> window = std::nullopt);
// "level 07  ok  26.2 s  14 run ends: 10 revive-safe, 4 no-revive" or the first failure and a count.
std::string report_line(const LevelData& level, const LevelAnalysis& analysis);

}  // namespace sky
