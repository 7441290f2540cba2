#include "game/scenes/scene_list.h"

#include <string>

#include "base/assets.h"
#include "engine/world.h"
#include "game/level_file/level_file.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/level_scene.h"
#include "game/state/level_rules.h"

namespace sky {

void register_game_scenes(World& world, const std::filesystem::path& level_dir) {
  world.scenes().add(0, build_boot_scene);
  for (int level = 1; level <= k_level_count; ++level) {
    // The file is read when the level is asked for, so a fixed file is picked up without a restart and a
    // broken one is refused before the current scene is touched.
    world.scenes().add_loader(
        level, [path = level_dir / level_file_name(level)](std::string& error) -> SceneBuilder {
          LevelLoad load = load_level_file(path);
          if (!load.ok()) {
            for (const std::string& fault : load.errors) error += (error.empty() ? "" : "; ") + fault;
            return {};
          }
          return [data = std::move(*load.level)](World& w) { build_level_scene(w, data); };
        });
  }
}

std::filesystem::path default_level_dir() {
  return asset_dir() / "levels";
}

}  // namespace sky
