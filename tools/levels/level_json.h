#pragma once
// Writes a `LevelData` as level-file text (format 1): fixed key order, numbers with at most three
// decimals, one list entry a line, so the same data always gives the same bytes and diffs stay readable.
// Fields at their defaults are still written, except the optional ones the README names.
#include <string>

#include "game/level_file/level_file.h"

namespace sky {

std::string level_to_json(const LevelData& level);

}  // namespace sky
