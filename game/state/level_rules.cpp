/*
 * Maps a level number to its texts, band and placement through threshold tests. They run in
 * ascending order, so each test relies on the earlier ones having failed.
 */
#include "game/state/level_rules.h"

#include <cstdio>
#include <cstdlib>

namespace sky {

std::string format_00(int number) {
  // The sign stays outside the padding, and widening first keeps the lowest int negatable.
  const long long value = number;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%02lld", std::llabs(value));
  return (value < 0 ? "-" : "") + std::string(digits);
}

std::string level_text(int level) {
  return "LEVEL-" + format_00(level);
}

int level_band(int level) {
  if (level <= 20) return 1;
  if (level <= 40) return 2;
  if (level <= k_level_count) return 3;
  return 0;
}

float rest_height(int level) {
  return level >= k_first_high_level ? k_high_rest_height : k_low_rest_height;
}

bool camera_follows_height(int level) {
  return (level >= 21 && level <= 30) || level >= 34;
}

RevivePlacement revive_placement(bool dropped, bool long_path, int level) {
  // A drop is settled first and ignores the level: 8 units on a long path, otherwise 5.
  if (dropped)
    return long_path ? RevivePlacement{8.0f, "Is Long path"} : RevivePlacement{5.0f, "Normal Drop"};
  // The three branches below level 47 move the rig equally far and differ only in their log line.
  if (level <= 23) return {2.7f, "less 24"};
  if (level <= 30) return {2.7f, "NoLongpath"};
  if (level < k_first_high_level) return {2.7f, "less 46 greter 31"};
  return {3.5f, "greter 47"};
}

bool is_counted_level(int level) {
  // The lower bound matters because 0 and negative multiples of 5 also leave no remainder.
  return level >= 5 && level <= k_level_count && level % 5 == 0;
}

}  // namespace sky
