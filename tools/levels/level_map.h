#pragma once
// A level drawn from above, for whoever designs levels: the track (shaded by height, with its side
// profile beside each column), gaps, obstacles with their sweeps and glide lines, gems, zones, start,
// finish, the end of the calm run-up, the balls' ranges, the ways that reach the finish, and where runs
// can end (green: a revive lands safely, grey: no revive, red: unsafe).
// The level runs bottom to top in columns (100 units each by default), the first column on the left. It draws
// only what the level file and the checks say; it does not render the game's look.
#include <filesystem>
#include <vector>

#include "game/level_file/level_file.h"
#include "tools/levels/level_check.h"

namespace sky {

struct MapImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // rows top to bottom
};

struct MapOptions {
  float scale = 10.0f;    // pixels per world unit
  float column = 100.0f;  // world units of track per column
  float from = -1e9f;     // the stretch of z drawn (default: the whole level)
  float to = 1e9f;
};

MapImage draw_level_map(const LevelData& level, const LevelAnalysis& analysis,
                        const MapOptions& options = {});
// Writes a PNG; false when the file cannot be written.
bool write_png(const MapImage& image, const std::filesystem::path& path);

}  // namespace sky
