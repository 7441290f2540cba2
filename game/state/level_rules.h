#pragma once
// The level number's rules, shared by the game and the level tools so that a level the checker passes
// plays as the game runs it: the "00" number format, the level text, the level band and the counted
// levels; the fall height; the ball's size and sideways limits; the resting height and where the camera
// follows it; where a revive puts the balls and how far on it moves the run.
// Pure functions and constants; they do not read the store or touch a world.
#include <string>

namespace sky {

// A ball whose centre is below this world height has fallen off the track: the run is lost.
inline constexpr float k_fall_height = -5.0f;

inline constexpr int k_level_count = 60;
// The stored level number once every level is done.
inline constexpr int k_all_levels_done = 61;

// The balls. A ball's sideways limits in |x|: the left ball keeps to -k_lane_outer..-k_lane_inner, the
// right one to the mirror image. Two balls at their inner limits stand 2 x k_lane_inner apart, a fifth of
// a unit more than a ball's width, so they never touch and always read as two.
inline constexpr float k_ball_radius = 0.45f;
inline constexpr float k_lane_inner = 0.55f;
inline constexpr float k_lane_outer = 2.1f;
static_assert(k_lane_inner > k_ball_radius, "two balls at their inner limits must not touch");

// A ball's centre resting on flat track: 0.9 up to level 46 (track top 0.45), 10.0 from 47 on the high
// track (top 9.55).
inline constexpr int k_first_high_level = 47;
inline constexpr float k_low_rest_height = 0.9f;
inline constexpr float k_high_rest_height = 10.0f;
float rest_height(int level);
// True where the follow camera tracks the ball's height (21 to 30, 34 and above); elsewhere it keeps its
// own and the track stays flat.
bool camera_follows_height(int level);
// The follow camera's place behind the left ball and, where it tracks height, above it. A level file's
// camera starts there too, so the first frame does not jump.
inline constexpr float k_camera_behind = 6.0f;
inline constexpr float k_camera_above = 5.31f;

// A revive puts the balls at -k_revive_x and k_revive_x, inside their inner limits: their controllers'
// clamp sets them apart on their limits in the first frame.
inline constexpr float k_revive_x = 0.3f;
// How far on a revive moves the rig, by how the run ended, and the debug log's line for it.
struct RevivePlacement {
  float distance;
  const char* log_line;
};
RevivePlacement revive_placement(bool dropped, bool long_path, int level);

// Decimal, zero-padded to at least two digits: 7 -> "07", 123 -> "123", -3 -> "-03".
std::string format_00(int number);
// "LEVEL-" and the number in the "00" format: 1 -> "LEVEL-01".
std::string level_text(int level);
// 1 for levels up to 20 (0 and below too), 2 for 21 to 40, 3 for 41 to 60, 0 (no band) above 60.
int level_band(int level);
// True for 5, 10, ..., 60: the levels whose gems are counted.
bool is_counted_level(int level);

}  // namespace sky
