// skyduo_levelcheck: loads every level file, runs the level checks (a way through for both balls, safe
// revive landings or a no-revive mark, the level rules) and prints one line per level, then the faults.
// Exits 1 when any level fails or does not load.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"

int main(int argc, char** argv) {
  CLI::App app{"Checks that every level can be won and that its revives land safely."};
  std::string dir = SKYDUO_LEVELS_DIR;
  int only = 0;
  app.add_option("--levels", dir, "folder of the level files");
  app.add_option("--level", only, "only this level")->check(CLI::Range(1, sky::k_level_count));
  CLI11_PARSE(app, argc, argv);

  int failed = 0;
  for (int n = 1; n <= sky::k_level_count; ++n) {
    if (only != 0 && n != only) continue;
    const sky::LevelLoad load = sky::load_level_file(dir + "/" + sky::level_file_name(n));
    if (!load.ok()) {
      std::printf("level %02d  FAIL  does not load\n", n);
      for (const std::string& error : load.errors) std::printf("    %s\n", error.c_str());
      ++failed;
      continue;
    }
    const sky::LevelAnalysis analysis = sky::analyse_level(*load.level);
    std::printf("%s\n", sky::report_line(*load.level, analysis).c_str());
    for (size_t i = 1; i < analysis.failures.size(); ++i)
      std::printf("    %s\n", analysis.failures[i].c_str());
    failed += analysis.ok() ? 0 : 1;
  }
  if (failed > 0) std::printf("%d level(s) failed\n", failed);
  return failed == 0 ? 0 : 1;
}
