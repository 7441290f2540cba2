// The level file's validation: every fault comes back with the file and the field path, nothing throws.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/level_file/level_file.h"

namespace sky {
namespace {

using nlohmann::json;

// A small level that passes validation; each case below breaks one thing in it.
json fixture(int level = 7) {
  // The base level is internally consistent so that a case breaks only what it changes: the finish
  // lies at z 100, which is start z 0 plus length 100, the shuttle's ends share its z of 80, and
  // the spinner's 120 lies within the accepted 59 to 1080. The level number is then put in by a
  // JSON patch, whose "replace" needs the field to exist already.
  return json::parse(R"({
    "format": 1, "level": 7, "idea": "a fixture", "length": 100,
    "start": {"position": {"x": 0, "y": 0.9, "z": 0}, "left_x": -1.2, "right_x": 1.2},
    "finish": {"position": {"x": 0, "y": 0.5, "z": 100}, "size": {"x": 5.2, "y": 0.1, "z": 1}},
    "camera": {"x": 0, "y": 6.21, "z": -6},
    "tunables": {"forwSpeed": 6, "sideSpeed": 4.5, "speed": 0.5,
                 "left": {"minX": -2.1, "maxX": -0.3}, "right": {"minX": 0.3, "maxX": 2.1}},
    "look": {"sky_top": "#4fa3f7", "sky_bottom": "#cfe8ff", "fog": "#e4f1ff", "fog_start": 45, "fog_end": 150,
             "track": "#f6f2ff", "edge": "#9c6ee0", "obstacle": "#ff5a2e", "gem": "#2fe0b0",
             "environment": "#b89cf2", "cloud": "#ffffff"},
    "track": [{"position": {"x": 0, "y": 0.2, "z": 50}, "size": {"x": 5.2, "y": 0.5, "z": 120}},
              {"position": {"x": 0, "y": 0.5, "z": 125}, "size": {"x": 5.2, "y": 0.5, "z": 10}, "slope": 5}],
    "obstacles": [
      {"kind": "static", "position": {"x": 2, "y": 0.95, "z": 70}, "size": {"x": 1, "y": 1, "z": 0.8}},
      {"kind": "shuttle", "position": {"x": 2.5, "y": 0.95, "z": 80}, "size": {"x": 0.8, "y": 1, "z": 0.8},
       "from": {"x": 2, "y": 0.95, "z": 80}, "to": {"x": 3, "y": 0.95, "z": 80}, "speed": 2},
      {"kind": "spinner", "position": {"x": -2.6, "y": 1.5, "z": 90}, "size": {"x": 2, "y": 0.25, "z": 0.3},
       "speed": 120}],
    "gems": [{"position": {"x": -1.2, "y": 1, "z": 20}}],
    "zones": [{"kind": "longpath", "position": {"x": 0, "y": 1.45, "z": 60}, "size": {"x": 5.2, "y": 2, "z": 1},
               "enemy": {"position": {"x": 0, "y": 1.05, "z": 66}, "size": {"x": 5.2, "y": 1.2, "z": 0.5}}},
              {"kind": "nowatch", "position": {"x": 0, "y": 1.45, "z": 85}, "size": {"x": 5.2, "y": 2, "z": 1}}],
    "decor": [{"shape": "sphere", "position": {"x": 9, "y": -8, "z": 30}, "size": {"x": 6, "y": 2, "z": 4},
               "color": "cloud", "motion": "shuttle", "from": {"x": 9, "y": -8, "z": 30},
               "to": {"x": 12, "y": -8, "z": 30}, "speed": 0.5}]
  })")
      .patch(json::array({{{"op", "replace"}, {"path", "/level"}, {"value", level}}}));
}

// The number in this name has to agree with the fixture's "level" of 7, since the loader compares
// the two and reports a mismatch.
const std::string k_file = "levels/level_07.json";

// Goes through text rather than handing over the json object, so each case runs the same parser as
// a real file. Nothing is read from disk: source only supplies the name that errors begin with and
// that the level number is checked against.
LevelLoad load(const json& j, const std::string& source = k_file) {
  return parse_level(j.dump(), source);
}

// One error per line, in the order reported; an empty string when there are none. It serves both
// as the text that expected messages are searched in and as the output of a failed check.
std::string joined(const LevelLoad& l) {
  std::string all;
  for (const std::string& e : l.errors) all += e + "\n";
  return all;
}

TEST(LevelFile, FixtureLoadsWithEveryFieldAndItsDefaults) {
  const LevelLoad l = load(fixture());
  ASSERT_TRUE(l.ok()) << joined(l);
  // The ASSERT above leaves the test when loading failed, so the level is there to dereference.
  // The reference points into l, which lives until the end of the test.
  const LevelData& d = *l.level;
  EXPECT_EQ(d.level, 7);
  EXPECT_FLOAT_EQ(d.length, 100.0f);
  EXPECT_FLOAT_EQ(d.tunables.forwSpeed, 6.0f);
  EXPECT_FLOAT_EQ(d.tunables.left.maxX, -0.3f);
  ASSERT_EQ(d.track.size(), 2u);
  // The first track piece gives no slope and gets 0, while the second gives 5; checking both shows
  // that the default does not override a written value.
  EXPECT_FLOAT_EQ(d.track[0].slope, 0.0f);
  EXPECT_FLOAT_EQ(d.track[1].slope, 5.0f);
  ASSERT_EQ(d.obstacles.size(), 3u);
  EXPECT_EQ(d.obstacles[1].kind, ObstacleKind::shuttle);
  EXPECT_FLOAT_EQ(d.obstacles[1].to.x, 3.0f);
  EXPECT_EQ(d.obstacles[2].kind, ObstacleKind::spinner);
  EXPECT_FLOAT_EQ(d.obstacles[2].angle, 0.0f);
  // The file's "points" key, left out of the fixture's gem, ends up in under_points.
  EXPECT_FALSE(d.gems[0].under_points);
  ASSERT_EQ(d.zones.size(), 2u);
  // An ASSERT, because the next line dereferences the optional enemy.
  ASSERT_TRUE(d.zones[0].enemy.has_value());
  EXPECT_FLOAT_EQ(d.zones[0].enemy->position.z, 66.0f);
  EXPECT_FALSE(d.zones[1].enemy.has_value());
  EXPECT_EQ(d.decor[0].motion, DecorMotion::shuttle);
  // Each colour channel is its byte divided by 255: the "4f" of "#4fa3f7" is 79, so red is about
  // 0.31.
  EXPECT_NEAR(d.look.sky_top.r, 0x4f / 255.0f, 1e-6f);
}

struct FaultCase {
  const char* name;
  // Edits a fresh fixture in place, so cases cannot affect one another.
  std::function<void(json&)> change;
  // Looked up as a substring of all the errors joined, so a message may stop before the end of its
  // line, and further errors beside it do not fail the case.
  const char* message;  // the whole line, file and field included
};

// Turns the level into a counted one, number 5, where every gem must have points set to true. The
// caller must then load it under the name level_05.json, or the number check adds a fault of its
// own.
void points_gems(json& j, int count) {
  j["level"] = 5;
  j["gems"] = json::array();
  for (int i = 0; i < count; ++i) {
    // Gems are spaced 0.3 apart from z 10, so even the 201st lies at 10 + 200 * 0.3 = 70, well
    // inside the position bounds, and only the count can be at fault.
    j["gems"].push_back({{"position", {{"x", -1.2}, {"y", 1.0}, {"z", 10.0 + i * 0.3}}}, {"points", true}});
  }
}

class LevelFileFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LevelFileFaults, NamesFileAndField) {
  json j = fixture();
  GetParam().change(j);
  // Only the cases that switch to level 5 get the matching file name. The case that sets level 8
  // keeps level_07.json on purpose, as that mismatch is the fault it expects.
  const std::string source = j["level"] == 5 ? "levels/level_05.json" : k_file;
  const LevelLoad l = load(j, source);
  EXPECT_FALSE(l.ok());
  EXPECT_NE(joined(l).find(GetParam().message), std::string::npos) << joined(l);
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters, digits and underscores, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFileFaults,
    testing::Values(
        FaultCase{"missing_field", [](json& j) { j["tunables"].erase("forwSpeed"); },
                  "levels/level_07.json: tunables.forwSpeed: missing"},
        FaultCase{"negative_track_size", [](json& j) { j["track"][1]["size"]["x"] = -5.2; },
                  "levels/level_07.json: track[1].size.x: must be positive"},
        FaultCase{"zero_obstacle_size", [](json& j) { j["obstacles"][0]["size"]["z"] = 0; },
                  "levels/level_07.json: obstacles[0].size.z: must be positive"},
        FaultCase{"over_200_points_gems", [](json& j) { points_gems(j, 201); },
                  "levels/level_05.json: gems: 201 gems under \"Points\", at most 200"},
        FaultCase{
            "counted_level_without_points", [](json& j) { j["level"] = 5; },
            "levels/level_05.json: gems[0].points: must be true: a counted level keeps every gem under"},
        FaultCase{"points_in_plain_level", [](json& j) { j["gems"][0]["points"] = true; },
                  "levels/level_07.json: gems[0].points: must be false"},
        FaultCase{"wrong_type", [](json& j) { j["obstacles"][2]["position"]["x"] = "left"; },
                  "levels/level_07.json: obstacles[2].position.x: must be a number"},
        FaultCase{"side_speed_zero", [](json& j) { j["tunables"]["sideSpeed"] = 0; },
                  "levels/level_07.json: tunables.sideSpeed: must be positive"},
        FaultCase{"forw_speed_huge", [](json& j) { j["tunables"]["forwSpeed"] = 600; },
                  "levels/level_07.json: tunables.forwSpeed: must be at most 30"},
        FaultCase{"position_beyond_bounds", [](json& j) { j["gems"][0]["position"]["z"] = 1e7; },
                  "levels/level_07.json: gems[0].position.z: must be between -100 and 5000"},
        FaultCase{"unknown_field", [](json& j) { j["tunables"]["sidespeed"] = 4; },
                  "levels/level_07.json: tunables.sidespeed: unknown field"},
        FaultCase{"unknown_kind", [](json& j) { j["zones"][1]["kind"] = "no_watch"; },
                  "levels/level_07.json: zones[1].kind: must be one of \"nowatch\", \"nowatch_collider\", "
                  "\"longpath\""},
        FaultCase{"enemy_on_nowatch", [](json& j) { j["zones"][1]["enemy"] = j["zones"][0]["enemy"]; },
                  "levels/level_07.json: zones[1].enemy: only a longpath zone has one"},
        FaultCase{"format_two", [](json& j) { j["format"] = 2; }, "levels/level_07.json: format: must be 1"},
        FaultCase{"level_not_the_file", [](json& j) { j["level"] = 8; },
                  "levels/level_07.json: level: 8 does not match the file name"},
        FaultCase{"finish_not_at_length", [](json& j) { j["length"] = 90; },
                  "levels/level_07.json: finish.position.z: must be start.position.z + length (90)"},
        FaultCase{"shuttle_ends_only_in_z",
                  [](json& j) {
                    // Moves the end to z 84 while the obstacle's own position stays at z 80. Its x
                    // of 2 equals that of "from", so the path would run along z alone.
                    j["obstacles"][1]["to"] = {{"x", 2}, {"y", 0.95}, {"z", 84}};
                  },
                  "levels/level_07.json: obstacles[1].to.z: must equal position.z"},
        FaultCase{"spinner_too_slow", [](json& j) { j["obstacles"][2]["speed"] = 2; },
                  "levels/level_07.json: obstacles[2].speed: must be between 59 and 1080"},
        FaultCase{"bad_colour", [](json& j) { j["look"]["edge"] = "#12345"; },
                  "levels/level_07.json: look.edge: must be a colour \"#rrggbb\""},
        FaultCase{"range_backwards", [](json& j) { j["tunables"]["right"]["maxX"] = 0.2; },
                  "levels/level_07.json: tunables.right.maxX: must be greater than minX"},
        FaultCase{"empty_track", [](json& j) { j["track"] = json::array(); },
                  "levels/level_07.json: track: must hold at least one piece"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The accepting side of the limit; the case with 201 gems above is the refusing side. Both must
// change together if the limit does.
TEST(LevelFile, TwoHundredPointsGemsAreTheLimit) {
  json j = fixture();
  points_gems(j, 200);
  const LevelLoad l = load(j, "levels/level_05.json");
  EXPECT_TRUE(l.ok()) << joined(l);
}

// Three unrelated faults: a missing field, a negative size and an unknown kind. The exact count
// shows that checking goes on after the first fault and that none of them sets off follow-on
// errors, such as complaints about the other fields of the obstacle whose kind is unknown.
TEST(LevelFile, EveryFaultOfAFileIsReportedAtOnce) {
  json j = fixture();
  j["tunables"].erase("speed");
  j["track"][0]["size"]["y"] = -1;
  j["obstacles"][0]["kind"] = "wall";
  const LevelLoad l = load(j);
  EXPECT_EQ(l.errors.size(), 3u) << joined(l);
}

TEST(LevelFile, BadJsonGivesLineAndColumn) {
  const LevelLoad l = parse_level("{\n  \"format\": 1,\n  \"level\": tru\n}", k_file);
  ASSERT_EQ(l.errors.size(), 1u);
  // rfind with position 0 matches only at the start of the string. What follows the prefix is left
  // open, so the test does not depend on the parser's wording.
  EXPECT_EQ(l.errors[0].rfind("levels/level_07.json: line 3, column 15: bad JSON: ", 0), 0u) << l.errors[0];
}

// Covers empty text, valid JSON that is not an object, a number too large for a double, an integer
// too large for 64 bits, and bytes that are not UTF-8.
TEST(LevelFile, OddInputIsRefusedWithoutThrowing) {
  for (const char* text :
       {"", "[]", "null", "{\"format\": 1e999}", "{\"level\": 99999999999999999999}", "\xff\xfe"}) {
    // Declared outside the EXPECT_NO_THROW statement so that the result can still be checked after
    // it.
    LevelLoad l;
    EXPECT_NO_THROW(l = parse_level(text, k_file)) << text;
    EXPECT_FALSE(l.ok()) << text;
    ASSERT_FALSE(l.errors.empty()) << text;
    EXPECT_EQ(l.errors[0].rfind(k_file + ": ", 0), 0u) << l.errors[0];
  }
}

// Only a regular file of at most 1 MiB is read: a folder says what it is rather than "bad JSON", and an
// outsized file is refused before it is read into memory.
TEST(LevelFile, AFileThatIsNoLevelFileSaysWhatItIs) {
  // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable string
  // that ends in them.
  std::string pattern = (std::filesystem::temp_directory_path() / "skyduo-levels-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  const std::filesystem::path file = folder / "level_07.json";
  // Trailing spaces are legal JSON whitespace, so the text stays a valid level at whatever size it
  // is padded to. The size must not be smaller than the dumped fixture, or resize would cut it
  // short.
  const auto padded = [&](size_t size) {
    std::string text = fixture().dump();
    text.resize(size, ' ');
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before it is loaded.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  const struct {
    const char* name;
    // Puts something at the path of file, or nothing for the missing case. It runs inside the
    // loop, not when the table is built.
    std::function<void()> make;
    std::string error;  // after "<file>: cannot be read: "; empty when the level loads
  } cases[] = {
      {"missing", [] {}, "No such file or directory"},
      {"folder", [&] { std::filesystem::create_directory(file); }, "is a folder, not a level file"},
      {"fifo", [&] { mkfifo(file.c_str(), 0600); }, "is a FIFO, not a level file"},
      {"at the limit", [&] { padded(k_max_level_file_bytes); }, ""},
      {"over the limit", [&] { padded(k_max_level_file_bytes + 1); },
       "is 1048577 bytes; a level file holds at most 1048576"},
  };
  for (const auto& c : cases) {
    c.make();
    // A FIFO without a writer blocks a plain open for reading, so its kind has to be found out
    // before it is opened, or this call would hang.
    const LevelLoad l = load_level_file(file);
    if (c.error.empty()) {
      EXPECT_TRUE(l.ok()) << c.name << ": " << joined(l);
    } else {
      ASSERT_EQ(l.errors.size(), 1u) << c.name;
      EXPECT_EQ(l.errors[0], file.string() + ": cannot be read: " + c.error) << c.name;
    }
    // Frees the path for the next case, as creating a folder or FIFO needs the name to be unused.
    // remove_all handles files, folders and FIFOs alike and does not mind a missing path.
    std::filesystem::remove_all(file);
  }
  std::filesystem::remove_all(folder);
}

// The number is padded to two digits, so 7 becomes "07" and 60 stays as it is.
TEST(LevelFile, FileNameByNumber) {
  EXPECT_EQ(level_file_name(7), "level_07.json");
  EXPECT_EQ(level_file_name(60), "level_60.json");
}

}  // namespace
}  // namespace sky
