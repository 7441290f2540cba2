// skyduo_levelgen: writes levels/level_01.json .. level_60.json from the seed and the difficulty table,
// and prints the level checks' line for each. With --verify it writes nothing and fails when a file
// differs from what the generator makes.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/level_json.h"

// Generates a level, turns it into text, then either compares that text with the file or writes it
// and checks the level. The exit code is 1 after a difference, a failed check or a file that
// cannot be written.
int main(int argc, char** argv) {
  CLI::App app{"Writes the sixty level files from a seed and the difficulty table."};
  std::string out = SKYDUO_LEVELS_DIR;
  uint64_t seed = sky::k_level_seed;
  int only = 0;
  bool verify = false;
  app.add_option("--out", out, "folder of the level files");
  app.add_option("--seed", seed, "generator seed (the committed files use the default)");
  app.add_option("--level", only, "only this level")->check(CLI::Range(1, sky::k_level_count));
  app.add_flag("--verify", verify, "write nothing; fail when a file differs from the generator's");
  CLI11_PARSE(app, argc, argv);

  int faults = 0;
  for (int n = 1; n <= sky::k_level_count; ++n) {
    if (only != 0 && n != only) continue;
    const sky::LevelData level = sky::generate_level(n, seed);
    const std::string text = sky::level_to_json(level);
    const std::string path = out + "/" + sky::level_file_name(n);
    if (verify) {
      // Read and written in binary, so line endings are not translated and the comparison is byte
      // for byte. A file that does not exist reads as empty text and so counts as different.
      std::ifstream file(path, std::ios::binary);
      std::ostringstream have;
      have << file.rdbuf();
      if (have.str() != text) {
        std::printf("%s: differs from the generator's output\n", path.c_str());
        ++faults;
      }
      // Skips the level checks too: with --verify the result depends on the comparison alone.
      continue;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      // Stops at once, unlike a failed check, which is counted while the run goes on. Levels
      // before this one have already been written.
      return 1;
    }
    const sky::LevelAnalysis analysis = sky::analyse_level(level);
    std::printf("%s\n", sky::report_line(level, analysis).c_str());
    faults += analysis.ok() ? 0 : 1;
  }
  return faults == 0 ? 0 : 1;
}
