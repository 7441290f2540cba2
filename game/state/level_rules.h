#pragma once
// What the stored level number means on screen and to the dressing rules: the "00" number format, the
// level text, the level band and the counted levels. Pure functions; they do not read the store.
// Also the fall height, which the rig, the game-over panel and the level checker all go by. Thresholds
// that only one component uses (camera height, revive placement) live with that component.
#include <string>

namespace sky {

// A ball whose centre is below this world height has fallen off the track: the run is lost.
inline constexpr float k_fall_height = -5.0f;

inline constexpr int k_level_count = 60;
// The stored level number once every level is done.
inline constexpr int k_all_levels_done = 61;
// A revive puts the balls at x -0.3 and 0.3, where they overlap; waiting at the start gate they ease out
// to this far either side of the middle, just apart, so the pair reads as two balls. The level checks
// keep the track there clear as well.
inline constexpr float k_revived_apart_x = 0.55f;

// Decimal, zero-padded to at least two digits: 7 -> "07", 123 -> "123", -3 -> "-03".
std::string format_00(int number);
// "LEVEL-" and the number in the "00" format: 1 -> "LEVEL-01".
std::string level_text(int level);
// 1 for levels up to 20 (0 and below too), 2 for 21 to 40, 3 for 41 to 60, 0 (no band) above 60.
int level_band(int level);
// True for 5, 10, ..., 60: the levels whose gems are counted.
bool is_counted_level(int level);

}  // namespace sky
