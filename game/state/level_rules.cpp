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

bool is_counted_level(int level) {
  return level >= 5 && level <= k_level_count && level % 5 == 0;
}

}  // namespace sky
