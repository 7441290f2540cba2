// The sixty committed levels: they load, pass the level checks, and are exactly what the generator
// writes, so nobody edits one by hand and forgets the generator.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_gen.h"
#include "tools/levels/level_json.h"

namespace sky {
namespace {

// Binary mode keeps line endings as they are on disk, since the tests compare bytes. A file that
// can't be opened gives an empty string, which then fails the comparison.
std::string committed_text(int n) {
  std::ifstream file(std::string(SKYDUO_LEVELS_DIR) + "/" + level_file_name(n), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A function that returns a value can't use ASSERT, so a failed load is recorded and the caller
// goes on with a default level.
LevelData committed(int n) {
  const LevelLoad l = load_level_file(std::string(SKYDUO_LEVELS_DIR) + "/" + level_file_name(n));
  EXPECT_TRUE(l.ok()) << (l.errors.empty() ? "" : l.errors.front());
  return l.level.value_or(LevelData{});
}

TEST(CommittedLevels, AllSixtyLoadAndPassTheChecks) {
  for (int n = 1; n <= k_level_count; ++n) {
    const LevelLoad l = load_level_file(std::string(SKYDUO_LEVELS_DIR) + "/" + level_file_name(n));
    // Must stop here on failure, because the lines below dereference the level.
    ASSERT_TRUE(l.ok()) << l.errors.front();
    const LevelAnalysis a = analyse_level(*l.level);
    EXPECT_TRUE(a.ok()) << report_line(*l.level, a);
    // The writer reads back to the same bytes.
    EXPECT_EQ(level_to_json(*l.level), committed_text(n)) << level_file_name(n);
  }
}

// Compares the written text rather than the fields, so a change in the writer's formatting shows
// up as well as a change in the generator.
TEST(CommittedLevels, EqualWhatTheGeneratorWrites) {
  for (int n = 1; n <= k_level_count; ++n) {
    EXPECT_EQ(level_to_json(generate_level(n)), committed_text(n))
        << level_file_name(n) << " differs from the generator: regenerate with skyduo_levelgen";
  }
}

// The same level and seed must give the same text each time, and another seed must change it,
// which proves that the seed is really used.
TEST(CommittedLevels, GeneratorIsDeterministic) {
  for (int n : {1, 21, 46, 60}) {
    const std::string first = level_to_json(generate_level(n, 12345));
    EXPECT_EQ(first, level_to_json(generate_level(n, 12345))) << n;
    EXPECT_NE(first, level_to_json(generate_level(n, 54321))) << n;
  }
}

// The runner's own tests use levels 1 to 3: between them they hold every element.
TEST(CommittedLevels, LevelsOneToThreeShowEveryElement) {
  std::set<std::string> seen;
  for (int n = 1; n <= 3; ++n) {
    const LevelData l = committed(n);
    if (!l.gems.empty()) seen.insert("gems");
    for (const TrackPiece& piece : l.track) {
      // A piece less than 2 units wide in x is what counts as a gap here.
      if (piece.size.x < 2.0f) seen.insert("gap");
    }
    for (const Obstacle& o : l.obstacles) {
      seen.insert(o.kind == ObstacleKind::static_block ? "static"
                  : o.kind == ObstacleKind::shuttle    ? "shuttle"
                                                       : "spinner");
    }
    for (const Zone& z : l.zones) {
      if (z.kind != ZoneKind::longpath) seen.insert("no-revive");
      // A longpath zone counts only when its enemy flag is set; zones of other kinds count as
      // no-revive whatever that flag says.
      if (z.kind == ZoneKind::longpath && z.enemy) seen.insert("long-path gate");
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"gems", "gap", "static", "shuttle", "spinner", "no-revive",
                                         "long-path gate"}));
}

TEST(CommittedLevels, FollowTheClimb) {
  struct Pace {
    int level;
    float forwSpeed;
  };
  // Many of these levels sit on both sides of a step, such as 5 and 6 or 46 and 47, so a step that
  // moves by one level fails.
  for (const Pace& p : {Pace{1, 6.0f}, Pace{5, 6.0f}, Pace{6, 6.5f}, Pace{11, 7.0f}, Pace{16, 7.5f},
                        Pace{25, 7.5f}, Pace{26, 8.0f}, Pace{31, 8.5f}, Pace{40, 8.5f}, Pace{41, 9.0f},
                        Pace{46, 9.0f}, Pace{47, 9.5f}, Pace{50, 9.5f}, Pace{51, 10.0f}, Pace{60, 10.0f}}) {
    const LevelData l = committed(p.level);
    EXPECT_FLOAT_EQ(l.tunables.forwSpeed, p.forwSpeed) << p.level;
  }
  // Length over forward speed is the running time at that speed. At 6.0 the first level may be at
  // most 150 long; at 10.0 the last must be at least 550.
  EXPECT_LE(committed(1).length / committed(1).tunables.forwSpeed, 25.0f);
  EXPECT_GE(committed(60).length / committed(60).tunables.forwSpeed, 55.0f);
  // Each band has its own look; a band keeps one look.
  EXPECT_NE(committed(1).look.sky_top, committed(21).look.sky_top);
  // Levels 20 and 21 lie on either side of a band's edge: 20 still shares level 1's sky, and 21
  // has a new one.
  EXPECT_NE(committed(21).look.sky_top, committed(41).look.sky_top);
  EXPECT_EQ(committed(1).look.sky_top, committed(20).look.sky_top);
  EXPECT_FLOAT_EQ(committed(47).start.position.y, 10.0f);
}

}  // namespace
}  // namespace sky
