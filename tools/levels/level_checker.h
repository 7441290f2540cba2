#pragma once
// The level checks' working parts (tools/levels only): the `Checker` that walks one level along its grid,
// its constants and its text helpers. Its steps live by what they look at:
//   level_check.cpp          the walk in order, and the public entry points of level_check.h;
//   level_check_ways.cpp     where each ball's centre may be, can get to and can still finish from;
//   level_check_revives.cpp  where a run can end and whether every revive after it lands well;
//   level_check_rules.cpp    the level rules: track shape, the calm run-up, finish, gems, gates, blocks.
// Not for the game or the generator, which call level_check.h.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/level_file/level_file.h"
#include "tools/levels/interval_set.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_geometry.h"

namespace sky::checks {

inline constexpr float k_gravity = 9.81f;
inline constexpr float k_late_contact = 0.2f;  // a contact can be seen a frame late at top speed
inline constexpr float k_fall_slack = 0.4f;    // rolling over the edge before the free fall
inline constexpr float k_max_follow_slope = 15.0f;
inline constexpr float k_gem_reach = 0.5f;  // a ball centre this close to a gem takes it
inline constexpr float k_inf = std::numeric_limits<float>::infinity();

// printf-style text of up to three numbers.
std::string fmt(const char* format, double a, double b = 0.0, double c = 0.0);
// "level 07".
std::string level_name(int level);

// Why a revive landing at a grid step is bad, kept small: one per step of the grid.
struct Landing {
  enum Code : unsigned char { good, no_track, too_high, too_low, in_track, obstacle, stuck, past_finish };
  Code code = good;
  signed char ball = 0;
  int index = -1;
  float value = 0.0f;
};

struct Lane {
  float lo;
  float hi;
};

class Checker final {
 public:
  Checker(const LevelData& level, const CheckSettings& settings, std::optional<CheckWindow> window);
  LevelAnalysis run();

 private:
  float z_at(size_t k) const { return from_ + s_.step * static_cast<float>(k); }
  size_t index_at(float z) const {
    if (z <= from_) return 0;
    return static_cast<size_t>(std::ceil((z - from_) / s_.step - 1e-4f));
  }
  float ball_y(int b, size_t k) const { return ball_y_[b][k]; }

  // level_check_ways.cpp
  // The ball's centre height over its own lane, for obstacles and zones.
  void find_ball_heights();
  // A zone is surely entered when it covers one ball's whole range at that ball's height.
  std::optional<float> sure_entry(const Box& zone) const;
  float height_near(int b, float z) const;
  void find_zones();
  IntervalSet allowed_at(int b, size_t k, float clearance, float edge) const;
  void find_ways(int b);
  std::string no_way_message(int b, size_t k) const;
  std::string obstacle_name(size_t i) const;

  // level_check_revives.cpp
  // Where a revive puts ball b, and where its controller's clamp sets it in the first frame after.
  float revived_x(int b, bool clamped) const;
  // Whether a revive that leaves the balls at grid step k is good, for every step once.
  void find_landings();
  std::string landing_text(const Landing& land, float z) const;
  // The first bad landing in z0..z1, as text; empty when all are good.
  std::string first_bad_landing(float z0, float z1) const;
  void find_obstacle_ends();
  void find_fall_ends();
  // Looks at every landing a revive can make after this end, unless no revive is offered there.
  void judge(RunEnd& end);
  // A gate's enemy is still there for runs that end before its zone; a revive must not land on it.
  std::string enemy_fault(float ends_from, float ends_to, float ahead_min, float ahead_max) const;
  std::string end_name(const RunEnd& end) const;

  // level_check_rules.cpp
  void fail(const std::string& what) { out_.failures.push_back(what); }
  void check_rules();
  // A ball left where it starts or where a held key puts it either meets a still block or passes it by
  // a margin a player can see; a block that misses a resting ball by a hair, or catches it by one, reads
  // as the other.
  void check_clearances();
  void check_track_shape();
  void check_calm();
  void check_finish();
  void check_gems();
  void check_gates();

  const LevelData& level_;
  LevelIndex index_;
  CheckSettings s_;
  std::optional<CheckWindow> window_;
  Lane lanes_[2];
  float rest_ = 0.9f;
  float from_ = 0.0f, to_ = 0.0f;
  size_t steps_ = 1;
  float lateral_ = 0.0f;
  std::vector<float> ball_y_[2];
  std::vector<float> gate_open_;
  float no_revive_from_ = k_inf;
  float long_sure_ = k_inf;
  float long_maybe_ = k_inf;
  std::vector<Landing> landings_;
  std::vector<int> bad_before_;
  LevelAnalysis out_;
};

}  // namespace sky::checks
