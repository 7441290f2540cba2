#pragma once
// The game's scene list: 0 the boot scene, 1 to 60 the levels, each read from
// `<asset_dir()>/levels/level_NN.json` when it is asked for. A file that is missing or fails validation
// is refused with a message naming the file and the field, and the current scene stays.
// Library: sky_scenes.
#include <filesystem>

namespace sky {

class World;

// Registers every scene; `level_dir` is where the level files are read from.
void register_game_scenes(World& world, const std::filesystem::path& level_dir);
// `<asset_dir()>/levels`, where the build copies the level files.
std::filesystem::path default_level_dir();

}  // namespace sky
