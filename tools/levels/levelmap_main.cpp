// skyduo_levelmap: draws every level from above as a PNG (level_07.png ...) into a folder, by default
// <build>/level-maps/. The maps are generated, never committed.
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_map.h"

// Loads, analyses and draws one level after another. A level that fails is counted and the others
// are still drawn; the exit code is then 1. Paths of finished maps go to stdout and errors to
// stderr.
int main(int argc, char** argv) {
  CLI::App app{"Draws each level from above as a PNG."};
  std::string dir = SKYDUO_LEVELS_DIR;
  std::string out = SKYDUO_MAPS_DIR;
  // Zero means every level. The range check on the option starts at 1, so zero cannot be given by
  // hand.
  int only = 0;
  sky::MapOptions options;
  app.add_option("--levels", dir, "folder of the level files");
  // The lower bounds here and on the column keep both above zero, which the canvas needs, as it
  // divides by the column length.
  app.add_option("--scale", options.scale, "pixels per world unit")->check(CLI::Range(2.0f, 40.0f));
  app.add_option("--column", options.column, "world units per column")->check(CLI::Range(20.0f, 400.0f));
  app.add_option("--from", options.from, "draw from this z on");
  app.add_option("--to", options.to, "draw up to this z");
  app.add_option("--out", out, "folder the PNGs go to");
  app.add_option("--level", only, "only this level")->check(CLI::Range(1, sky::k_level_count));
  CLI11_PARSE(app, argc, argv);

  std::error_code error;
  // A folder that is already there is no error. With the error code passed in, a failure is
  // reported below instead of thrown.
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "%s: cannot be created: %s\n", out.c_str(), error.message().c_str());
    return 1;
  }
  int failed = 0;
  for (int n = 1; n <= sky::k_level_count; ++n) {
    if (only != 0 && n != only) continue;
    const sky::LevelLoad load = sky::load_level_file(dir + "/" + sky::level_file_name(n));
    if (!load.ok()) {
      for (const std::string& e : load.errors) std::fprintf(stderr, "%s\n", e.c_str());
      ++failed;
      continue;
    }
    const std::filesystem::path path =
        (std::filesystem::path(out) / sky::level_file_name(n)).replace_extension(".png");
    // The map is drawn even when the checks find faults, as that is when it helps most; its bottom
    // header row then turns red.
    if (!sky::write_png(sky::draw_level_map(*load.level, sky::analyse_level(*load.level), options), path)) {
      std::fprintf(stderr, "%s: cannot be written\n", path.string().c_str());
      ++failed;
      continue;
    }
    std::printf("%s\n", path.string().c_str());
  }
  return failed == 0 ? 0 : 1;
}
