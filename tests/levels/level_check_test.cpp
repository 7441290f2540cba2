// The level checks on small levels made in place: each case adds one thing to a plain flat level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/state/level_rules.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_map.h"

namespace sky {
namespace {

// Flat full-width track from z -8 to 135, finish at 120, nothing on it but the run-up's gem lines: five
// gems a ball from z 4 to 16, swinging 0.6 out from each start and back.
LevelData plain_level(int number = 7) {
  LevelData l;
  l.level = number;
  l.length = 120.0f;
  const float rest = rest_height(number);
  l.start.position = {0.0f, rest, 0.0f};
  l.finish = {{0.0f, rest - 0.4f, 120.0f}, {5.2f, 0.1f, 1.0f}};
  l.camera = {0.0f, rest + k_camera_above, -k_camera_behind};
  l.tunables.forwSpeed = 6.0f;
  l.tunables.sideSpeed = 4.5f;
  l.track.push_back({{0.0f, rest - 0.7f, 63.5f}, {5.2f, 0.5f, 143.0f}, 0.0f});
  for (const float swing : {0.0f, 0.3f, 0.6f, 0.3f, 0.0f}) {
    const float z = 4.0f + 3.0f * static_cast<float>(l.gems.size() / 2);
    l.gems.push_back({{-1.2f - swing, rest + 0.1f, z}});
    l.gems.push_back({{1.2f + swing, rest + 0.1f, z}});
  }
  return l;
}

// Takes the two x edges rather than a centre, because the cases reason about edges. The block is 1
// high with its centre at rest + 0.05, so its underside is at rest - 0.45, exactly on the track's
// top. It reaches 0.4 before and after z. The level's number must be set before the call, since
// the height comes from it.
Obstacle block(float x0, float x1, float z, const LevelData& l) {
  Obstacle o;
  o.position = {(x0 + x1) * 0.5f, rest_height(l.level) + 0.05f, z};
  o.size = {x1 - x0, 1.0f, 0.8f};
  return o;
}

// The default width spans the whole track, so a ball can't pass beside the zone; a narrower one
// can be missed. The fixed y of 1.45 with height 2 starts at 0.45, the top of the low track, so a
// level on the high track has to move the box afterwards.
Zone zone(ZoneKind kind, float z, float width = 5.2f) {
  return {kind, {{0.0f, 1.45f, z}, {width, 2.0f, 1.0f}}, std::nullopt};
}

// Track with a gap from 90 to 93 crossed by one strip per ball; `run_on` is how far the track goes on.
void gap_with_bridges(LevelData& l, float run_on) {
  // The plain track would cover the gap, so it goes first. The pieces then run from z -8 to 90, 90
  // to 93 and 93 to 93 + run_on. The strips span x 0.7 to 1.7 on either side, under the lanes at
  // 1.2. The last piece is pushed last because a case below replaces it through back().
  l.track.clear();
  l.track.push_back({{0.0f, 0.2f, 41.0f}, {5.2f, 0.5f, 98.0f}, 0.0f});
  l.track.push_back({{-1.2f, 0.2f, 91.5f}, {1.0f, 0.5f, 3.0f}, 0.0f});
  l.track.push_back({{1.2f, 0.2f, 91.5f}, {1.0f, 0.5f, 3.0f}, 0.0f});
  l.track.push_back({{0.0f, 0.2f, 93.0f + run_on * 0.5f}, {5.2f, 0.5f, run_on}, 0.0f});
}

// One failure to a line, so that a case can search them all at once and a failed expectation
// prints them readably.
std::string all_failures(const LevelAnalysis& a) {
  std::string out;
  for (const std::string& f : a.failures) out += f + "\n";
  return out;
}

TEST(LevelCheck, APlainLevelPasses) {
  const LevelAnalysis a = analyse_level(plain_level());
  EXPECT_TRUE(a.ok()) << all_failures(a);
  EXPECT_TRUE(a.ends.empty());
  EXPECT_FLOAT_EQ(a.seconds, 20.0f);
}

// One change to the plain level 7 and the failure it must bring. The name becomes part of the
// test's name, so it must be unique and hold just letters, digits and underscores.
struct CheckCase {
  const char* name;
  std::function<void(LevelData&)> change;
  const char* failure;  // empty: the level must pass
};

class LevelCheckCases : public testing::TestWithParam<CheckCase> {};

// Each case lays its one thing out where it reads best, well past the run-up, so the rule that the
// level's idea comes right after the run-up is left to a test of its own.
TEST_P(LevelCheckCases, FindsTheFault) {
  LevelData l = plain_level();
  GetParam().change(l);
  CheckSettings settings;
  settings.idea_within = 100.0f;
  const LevelAnalysis a = analyse_level(l, settings);
  const std::string failures = all_failures(a);
  if (std::string(GetParam().failure).empty()) {
    EXPECT_TRUE(a.ok()) << failures;
  } else {
    EXPECT_NE(failures.find(GetParam().failure), std::string::npos) << failures;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheckCases,
    testing::Values(
        CheckCase{"block_leaving_a_way",
                  [](LevelData& l) { l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l)); }, ""},
        // The start lane is at x -1.2; the block's reach is its edge widened by the ball's radius.
        CheckCase{"block_missing_a_resting_ball_by_a_hair",
                  [](LevelData& l) { l.obstacles.push_back(block(-2.6f, -1.66f, 80.0f, l)); },
                  "obstacles[0] (static): its reach ends 0.010 from x -1.20, where the left ball"},
        CheckCase{"block_catching_a_resting_ball_by_a_hair",
                  [](LevelData& l) { l.obstacles.push_back(block(-2.6f, -1.64f, 80.0f, l)); },
                  "obstacles[0] (static): its reach ends 0.010 from x -1.20"},
        CheckCase{"block_a_hair_from_a_ball_held_at_its_limit",
                  [](LevelData& l) { l.obstacles.push_back(block(1.2f, 1.64f, 80.0f, l)); },
                  "from x 2.10, where the right ball can be left"},
        CheckCase{"wall_across_a_lane",
                  [](LevelData& l) { l.obstacles.push_back(block(-2.6f, -0.1f, 80.0f, l)); },
                  "left ball: no way on at z 79"},
        CheckCase{"blocks_too_close_to_steer_between",
                  [](LevelData& l) {
                    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
                    l.obstacles.push_back(block(-0.9f, -0.3f, 81.6f, l));
                  },
                  "left ball: no way on"},
        // A revive after the first block puts the left ball on its inner limit right in front of the second.
        CheckCase{"revive_lands_before_a_block_in_the_middle",
                  [](LevelData& l) {
                    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
                    l.obstacles.push_back(block(-0.9f, -0.3f, 84.5f, l));
                  },
                  "obstacles[0] (static): a revive lands at z"},
        CheckCase{"no_revive_zone_first_asks_nothing",
                  [](LevelData& l) {
                    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
                    l.obstacles.push_back(block(-0.9f, -0.3f, 84.5f, l));
                    l.zones.push_back(zone(ZoneKind::nowatch, 75.0f));
                  },
                  ""},
        CheckCase{"no_revive_zone_a_ball_can_miss_counts_for_nothing",
                  [](LevelData& l) {
                    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
                    l.obstacles.push_back(block(-0.9f, -0.3f, 84.5f, l));
                    l.zones.push_back(zone(ZoneKind::nowatch_collider, 75.0f, 1.0f));
                  },
                  "a revive lands at z"},
        CheckCase{"shuttle_counts_with_its_whole_sweep",
                  [](LevelData& l) {
                    Obstacle o = block(-1.6f, -0.8f, 80.0f, l);
                    o.kind = ObstacleKind::shuttle;
                    o.from = {-2.6f, o.position.y, 80.0f};
                    o.to = {0.0f, o.position.y, 80.0f};
                    l.obstacles.push_back(o);
                  },
                  "left ball: no way on at z 79"},
        CheckCase{"spinner_counts_with_its_whole_disc",
                  [](LevelData& l) {
                    Obstacle o;
                    o.kind = ObstacleKind::spinner;
                    o.position = {0.0f, 2.0f, 80.0f};
                    o.size = {4.0f, 0.25f, 0.3f};
                    o.speed = 90.0f;
                    l.obstacles.push_back(o);
                  },
                  "ball: no way on at z 79"},
        CheckCase{"gap_with_bridges_and_track_after", [](LevelData& l) { gap_with_bridges(l, 50.0f); }, ""},
        CheckCase{"fall_revive_lands_past_the_track",
                  [](LevelData& l) {
                    gap_with_bridges(l, 50.0f);
                    l.track.back() = {{0.0f, 0.2f, 96.0f}, {5.2f, 0.5f, 6.0f}, 0.0f};
                    l.track.push_back({{-1.2f, 0.2f, 112.0f}, {1.0f, 0.5f, 26.0f}, 0.0f});
                    l.track.push_back({{1.2f, 0.2f, 112.0f}, {1.0f, 0.5f, 26.0f}, 0.0f});
                  },
                  "ball falls at z"},
        CheckCase{"gate_opens_as_the_balls_arrive",
                  [](LevelData& l) {
                    Zone gate = zone(ZoneKind::longpath, 80.0f);
                    gate.enemy = Box{{0.0f, 1.05f, 86.0f}, {5.2f, 1.2f, 0.5f}};
                    l.zones.push_back(gate);
                  },
                  ""},
        CheckCase{"gate_zone_a_ball_can_miss",
                  [](LevelData& l) {
                    Zone gate = zone(ZoneKind::longpath, 80.0f, 1.0f);
                    gate.enemy = Box{{0.0f, 1.05f, 86.0f}, {5.2f, 1.2f, 0.5f}};
                    l.zones.push_back(gate);
                  },
                  "zones[0]: a ball can miss this gate's zone"},
        CheckCase{"slope_where_the_camera_keeps_its_height", [](LevelData& l) { l.track[0].slope = 3.0f; },
                  "track[0]: must be flat"},
        CheckCase{"a_step_up_cannot_be_climbed",
                  [](LevelData& l) {
                    l.level = 25;
                    l.track[0] = {{0.0f, 0.2f, 41.0f}, {5.2f, 0.5f, 98.0f}, 0.0f};
                    l.track.push_back({{0.0f, 0.6f, 115.0f}, {5.2f, 0.5f, 50.0f}, 0.0f});
                  },
                  "a ball cannot climb a step"},
        CheckCase{"gem_inside_an_obstacle",
                  [](LevelData& l) {
                    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
                    l.gems.push_back({{-2.0f, 1.0f, 80.0f}, false});
                  },
                  "gems[10]: no ball can take it and still reach the finish"},
        CheckCase{"start_off_the_resting_height", [](LevelData& l) { l.start.position.y = 1.4f; },
                  "start.position.y: must be 0.9"},
        CheckCase{"too_short_a_run", [](LevelData& l) { l.tunables.forwSpeed = 20.0f; },
                  "length: the run lasts 6.0 s"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// The run-up (3 s, 18 units at the plain level's pace) holds nothing that ends a run, the level's idea
// comes within 2 s after it, and each ball has a gem line there that swings across its lane.
TEST(LevelCheck, TheRunUpIsCalmShortAndShowsEachBallItsLine) {
  struct RunUpCase {
    const char* name;
    float block_z;  // a block leaving a way, in the left lane
    std::function<void(LevelData&)> change;
    const char* failure;  // empty: the level passes
  };
  const RunUpCase cases[] = {
      {"idea_right_after", 24.0f, nullptr, ""},
      {"block_in_the_run_up", 15.0f, nullptr, "can end a run at z 14.2, within the calm first 3.0 s"},
      {"idea_too_late", 40.0f, nullptr, "run-up: nothing happens until z 39.2, more than 2.0 s after"},
      {"no_gems", 24.0f, [](LevelData& l) { l.gems.clear(); }, "run-up: the left ball has 0 gems"},
      {"a_line_that_does_not_swing", 24.0f,
       [](LevelData& l) {
         for (Gem& g : l.gems)
           if (g.position.x > 0.0f) g.position.x = 1.2f;
       },
       "run-up: the right ball has 5 gems in the calm first 3.0 s, swinging 0.00"},
  };
  for (const RunUpCase& c : cases) {
    LevelData l = plain_level();
    l.obstacles.push_back(block(-2.6f, -1.4f, c.block_z, l));
    if (c.change) c.change(l);
    const std::string failures = all_failures(analyse_level(l));
    if (std::string(c.failure).empty()) {
      EXPECT_TRUE(failures.empty()) << c.name << "\n" << failures;
    } else {
      EXPECT_NE(failures.find(c.failure), std::string::npos) << c.name << "\n" << failures;
    }
  }
}

TEST(LevelCheck, ARevivePlacesTheBallsThreeAndAHalfAheadOnTheHighTrack) {
  // The same two blocks: 2.7 ahead of the first is clear of the second, 3.5 ahead is not.
  for (int number : {46, 47}) {
    // Levels 46 and 47 lie on either side of the jump in rest height from 0.9 to 10, so nothing
    // but the track's height differs between the two rounds.
    LevelData l = plain_level(number);
    l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
    Obstacle middle = block(-0.9f, -0.3f, 86.6f, l);
    middle.size.z = 0.4f;
    l.obstacles.push_back(middle);
    // Lies between the two blocks: a hit on the first still asks for a revive, while the second is
    // past the zone and adds no revive of its own.
    l.zones.push_back(zone(ZoneKind::nowatch, 83.0f));
    // zone() places its box for the low track. This gives the same 1.45 at level 46 and 10.55 at
    // level 47, where the balls would otherwise roll far above it.
    l.zones.back().box.position.y = rest_height(number) + 0.55f;
    const LevelAnalysis a = analyse_level(l);
    // Stops here if there is no end, because the next line reads the first element.
    ASSERT_FALSE(a.ends.empty());
    EXPECT_EQ(a.ends[0].safe, number == 46) << number << "\n" << all_failures(a);
  }
}

TEST(LevelCheck, MapShowsTheLevelAndWritesAPng) {
  LevelData l = plain_level();
  l.obstacles.push_back(block(-2.6f, -1.4f, 80.0f, l));
  const MapImage image = draw_level_map(l, analyse_level(l));
  EXPECT_EQ(image.height, 44 + 1000 + 10);
  EXPECT_EQ(image.rgba.size(), static_cast<size_t>(image.width * image.height * 4));
  // A name of this process's own: another run of the suite may be writing its map at the same time.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sky_level_map_test_" + std::to_string(getpid()) + ".png");
  // Must stop on failure: file_size throws when the file isn't there. The size check after it
  // merely expects, so the file is still removed when that fails.
  ASSERT_TRUE(write_png(image, path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace sky
