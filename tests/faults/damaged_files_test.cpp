// Damaged files through the real binary. A preference file that is cut short, random bytes, empty or
// another program's database is set aside untouched, reported on stderr, and play goes on with a fresh
// store that keeps what is written to it; a journal that is a folder or a link, or a later version's
// extra table, is no damage and stays where it is. A level file with bad JSON, a missing field or absurd
// values is refused with a message naming the file and the field, and the game stays where it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/prefs/open_pref_store.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the scenarios that need the start panel on screen; its dump becomes the first JSON line
// of the run.
constexpr const char* k_booted = "wait 4.5\ndump\n";

// Read in binary mode to keep each byte as stored. A file that cannot be opened yields an empty
// string, not an error.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opening creates the file if there is none. A failed assertion leaves just this helper, and the
// calling test goes on with the failure recorded.
void run_sql(const fs::path& file, const char* sql) {
  fs::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The text belongs to SQLite and is null on success, so it is copied before it is freed.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  // Closed ahead of the assertion, which returns on failure and would leave the database open.
  sqlite3_close(db);
  ASSERT_EQ(code, SQLITE_OK) << message;
}

// SQLite's `-wal` and `-shm` companions are left out, so one store set aside counts as one file.
// The folder must exist, or the iterator throws.
std::vector<fs::path> set_aside_files(const fs::path& data_dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(data_dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

// A store written by the game's own store code and closed cleanly: level 9 and 77 gems.
std::string real_store_bytes() {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("skyduo-store-" + std::to_string(getpid()));
  // The store is not kept in a variable, so it closes at the end of the statement and its values
  // are in the main file, the only one read below.
  open_pref_store(folder)->set_int("jems_value", 77);
  open_pref_store(folder)->set_int("last_played_level", 9);
  const std::string bytes = read_bytes(folder / "prefs.sqlite3");
  fs::remove_all(folder);
  return bytes;
}

struct DamagedStore {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// Three kinds of damage: a SQLite file cut short (60 bytes end inside its 100-byte header), files
// of random or no bytes, and intact databases whose tables do not fit.
const DamagedStore k_damaged_stores[] = {
    {"CutToHalf",
     [](const fs::path& file) {
       const std::string bytes = real_store_bytes();
       write_bytes(file, bytes.substr(0, bytes.size() / 2));
     }},
    {"CutInsideTheHeader", [](const fs::path& file) { write_bytes(file, real_store_bytes().substr(0, 60)); }},
    {"RandomBytes",
     [](const fs::path& file) {
       std::mt19937 rng(5);
       std::string bytes(8192, '\0');
       for (char& byte : bytes) byte = static_cast<char>(rng());
       write_bytes(file, bytes);
     }},
    {"Empty", [](const fs::path& file) { write_bytes(file, ""); }},
    {"AnotherProgramsTables",
     [](const fs::path& file) { run_sql(file, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"PrefsTableOfOtherColumns",
     [](const fs::path& file) { run_sql(file, "CREATE TABLE prefs(name TEXT PRIMARY KEY, number REAL)"); }},
    {"PrefsTableWithoutUniqueKeys",
     [](const fs::path& file) { run_sql(file, "CREATE TABLE prefs(key TEXT, value INTEGER)"); }},
};

// GoogleTest finds this by its name and argument; otherwise it would print the struct's raw bytes,
// pointers included.
void PrintTo(const DamagedStore& store, std::ostream* out) {
  *out << store.name;
}

class DamagedPrefs : public ::testing::TestWithParam<DamagedStore> {};

TEST_P(DamagedPrefs, AreSetAsideReportedAndPlayGoesOnWithAFreshStore) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  GetParam().make(file);
  const std::string original = read_bytes(file);

  // The dump comes before the write, so this run shows the fresh store's defaults and the next run
  // shows whether the 5 was kept.
  GameRun run = sandbox.run_scenario(std::string(k_booted) + "pref jems_value 5\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("skyduo: preference file " + file.string() + " was unusable"),
            std::string::npos)
      << run.stderr_text;
  const std::vector<fs::path> aside = set_aside_files(sandbox.data_dir());
  // Must stop here on failure, as `aside[0]` is read next.
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(run.stderr_text.find("moved it to " + aside[0].string()), std::string::npos) << run.stderr_text;
  EXPECT_EQ(read_bytes(aside[0]), original) << "the damaged file is kept as it was";

  ASSERT_EQ(run.json_lines.size(), 1u);
  const json& start = run.json_lines[0];
  EXPECT_EQ(start["scene"], 0);
  EXPECT_TRUE(start["panels"]["Start_Panle"].get<bool>());
  // The defaults 1 and null, not the 9 and 77 of the store that was cut: nothing is salvaged.
  EXPECT_EQ(start["prefs"]["last_played_level"], 1);
  EXPECT_TRUE(start["prefs"]["jems_value"].is_null());

  // The fresh store is a working one: what the last run wrote is there, and nothing more is set aside.
  run = sandbox.run_scenario("dump\n");
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_EQ(run.json_lines[0]["prefs"]["jems_value"], 5);
  EXPECT_EQ(run.json_lines[0]["prefs"]["last_played_level"], 1);
  EXPECT_EQ(set_aside_files(sandbox.data_dir()).size(), 1u);
  EXPECT_EQ(run.stderr_text.find("preference file"), std::string::npos) << run.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPrefs, ::testing::ValuesIn(k_damaged_stores),
                         [](const auto& info) { return std::string(info.param.name); });

// What is no damage: a journal name holding a folder or a link is reported for what it is, and a later
// version's table and column stay while the keys it holds play. The store is never set aside.
struct NotDamage {
  const char* name;
  std::function<void(const fs::path& file)> make;  // spoils a good store with 77 gems at `file`
  const char* reported;                            // on stderr, or empty for nothing
  bool plays_saved;                                // the 77 gems play
};

const NotDamage k_not_damage[] = {
    {"JournalThatIsAFolder", [](const fs::path& file) { fs::create_directory(file.string() + "-wal"); },
     "(its journal prefs.sqlite3-wal is not usable: it is a folder, not a regular file); playing on without "
     "saving",
     false},
    {"JournalThatIsALink",
     [](const fs::path& file) {
       fs::create_symlink(file.parent_path() / "elsewhere", file.string() + "-wal");
     },
     "(its journal prefs.sqlite3-wal is not usable: it is a symbolic link, which the game does not follow)",
     false},
    {"LaterVersionsTableAndColumn",
     [](const fs::path& file) {
       run_sql(file, "CREATE TABLE achievements(name TEXT); ALTER TABLE prefs ADD COLUMN changed_at INTEGER");
     },
     "", true},
};

void PrintTo(const NotDamage& store, std::ostream* out) {
  *out << store.name;
}

class UndamagedPrefs : public ::testing::TestWithParam<NotDamage> {};

TEST_P(UndamagedPrefs, AreReportedForWhatTheyAreAndLeftWhereTheyAre) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  write_bytes(file, real_store_bytes());
  GetParam().make(file);
  const std::string before = read_bytes(file);

  const GameRun run = sandbox.run_scenario("pref jems_value 80\ndump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  if (*GetParam().reported)
    EXPECT_NE(
        run.stderr_text.find("preference file " + file.string() + " cannot be used " + GetParam().reported),
        std::string::npos)
        << run.stderr_text;
  else
    EXPECT_EQ(run.stderr_text.find("preference file"), std::string::npos) << run.stderr_text;
  EXPECT_TRUE(set_aside_files(sandbox.data_dir()).empty());
  EXPECT_FALSE(fs::exists(sandbox.data_dir() / "elsewhere")) << "a link is never followed";

  const GameRun next = sandbox.run_scenario("dump\n");
  ASSERT_EQ(next.json_lines.size(), 1u);
  if (GetParam().plays_saved) {
    EXPECT_EQ(next.json_lines[0]["prefs"]["last_played_level"], 9);
    EXPECT_EQ(next.json_lines[0]["prefs"]["jems_value"], 80);
  } else {
    EXPECT_EQ(read_bytes(file), before) << "the store is left as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, UndamagedPrefs, ::testing::ValuesIn(k_not_damage),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite takes a `-wal` file beside a database for its write-ahead log and ignores one with an
// invalid header. The good store was closed cleanly, so it needs nothing from the log, and 77 and
// 9 must come through.
TEST(DamagedPrefs, AGarbledJournalBesideAGoodStoreLosesNothing) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  write_bytes(file, real_store_bytes());
  std::mt19937 rng(9);
  std::string junk(5000, '\0');
  for (char& byte : junk) byte = static_cast<char>(rng());
  write_bytes(file.string() + "-wal", junk);

  const GameRun run = sandbox.run_scenario("dump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_EQ(run.json_lines[0]["prefs"]["jems_value"], 77);
  EXPECT_EQ(run.json_lines[0]["prefs"]["last_played_level"], 9);
  EXPECT_TRUE(set_aside_files(sandbox.data_dir()).empty());
}

// A key only another program could have written, with a value the game ignores, is reported in the log;
// the dump prints it with U+FFFD for the bytes that are not UTF-8.
TEST(DamagedPrefs, AStoredKeyThatIsNotUtf8IsDumpedReplaced) {
  GameSandbox sandbox;
  const fs::path file = sandbox.data_dir() / "prefs.sqlite3";
  write_bytes(file, real_store_bytes());
  // Casting a blob to TEXT keeps its bytes, which gets an FF, never valid in UTF-8, into the key.
  // The value is text where the game stores integers, so it is ignored and reported.
  run_sql(file, "INSERT INTO prefs(key, value) VALUES (CAST(X'6B6579FF' AS TEXT), 'text')");

  const GameRun run = sandbox.run_scenario("dump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 1u);
  const json& log = run.json_lines[0]["log"];
  const std::string line =
      "preference file " + file.string() + ": ignoring the stored value of \"key\xef\xbf\xbd\"";
  EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << log.dump(-1, ' ', true);
  EXPECT_EQ(run.json_lines[0]["prefs"]["jems_value"], 77);
}

// --- level files

struct BrokenLevel {
  const char* name;
  // Takes the parsed level by value, so a case can change it freely.
  std::function<std::string(json level)> edit;  // the level file's new text
  // Joined straight onto the path in the check, hence the leading colon; a prefix is enough, as
  // the search is for a substring.
  const char* message;                          // what stderr must say after the file's path
};

const BrokenLevel k_broken_levels[] = {
    {"CutShort", [](json level) { return level.dump(2).substr(0, 700); }, ": line "},
    {"NotJsonAtAll", [](json) { return std::string("level three, please"); }, ": line 1, column 1: bad JSON"},
    {"MissingFinish",
     [](json level) {
       level.erase("finish");
       return level.dump();
     },
     ": finish: missing"},
    {"MissingObstacleSize",
     [](json level) {
       // Index 1 is the second obstacle, so the message has to carry the real index and not just
       // the first.
       level["obstacles"][1].erase("size");
       return level.dump();
     },
     ": obstacles[1].size: missing"},
    {"NegativeObstacleSize",
     [](json level) {
       level["obstacles"][1]["size"]["x"] = -5;
       return level.dump();
     },
     ": obstacles[1].size.x: must be positive"},
    {"AbsurdForwardSpeed",
     [](json level) {
       level["tunables"]["forwSpeed"] = 1e9;
       return level.dump();
     },
     ": tunables.forwSpeed: must be"},
    {"BallRangeTheWrongWayRound",
     [](json level) {
       level["tunables"]["left"]["minX"] = 5;
       return level.dump();
     },
     ": tunables.left"},
    {"StartFarBelowTheTrack",
     [](json level) {
       // A well-formed number that even a float can hold, so a range check has to refuse it, not
       // the parser.
       level["start"]["position"]["y"] = -1e30;
       return level.dump();
     },
     ": start.position.y: must be"},
    {"TextWhereANumberGoes",
     [](json level) {
       level["length"] = "long";
       return level.dump();
     },
     ": length: must be a number"},
    {"BytesThatAreNotUtf8", [](json level) { return "\xff\xfe" + level.dump(); },
     ": line 1, column 1: bad JSON: syntax error while parsing value - invalid literal; last read: '\xff'"},
    {"NumberTooLargeForAnyType",
     [](json level) {
       // Edited as text because a parsed level could not hold such a number. `dump()` puts no
       // space after the colon, so 9 characters past the match the value begins.
       std::string text = level.dump();
       text.replace(text.find("\"length\":") + 9, 3, "4e0092650372754");
       return text;
     },
     ": bad JSON: a number is out of range"},
};

void PrintTo(const BrokenLevel& level, std::ostream* out) {
  *out << level.name;
}

class BrokenLevels : public ::testing::TestWithParam<BrokenLevel> {};

// The level folder is a copy of the build's with one file broken; starting that level refuses it.
TEST_P(BrokenLevels, AreRefusedNamingFileAndFieldAndTheGameStaysOnItsScene) {
  GameSandbox sandbox;
  const fs::path assets = sandbox.root() / "assets";
  fs::copy(SKYDUO_ASSETS_DIR, assets, fs::copy_options::recursive);
  const fs::path file = assets / "levels" / "level_03.json";
  write_bytes(file, GetParam().edit(json::parse(read_bytes(file))));

  setenv("SKYDUO_ASSETS", assets.c_str(), 1);
  // One dump after boot and one after each press; the second press shows that the start button is
  // still on offer after a refusal.
  const GameRun run = sandbox.run_scenario(std::string(k_booted) +
                                               "press Start_Button\nwait 1.5\ndump\n"
                                               "press Start_Button\nwait 1.5\ndump\n",
                                           {"--level", "3"});
  // Cleared before the assertions, since one that fails returns at once and would leave the
  // variable set for later tests in this process.
  unsetenv("SKYDUO_ASSETS");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find(file.string() + GetParam().message), std::string::npos) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(run.json_lines[i]["scene"], 0) << "try " << i;
    EXPECT_TRUE(run.json_lines[i]["panels"]["Start_Panle"].get<bool>()) << "try " << i;
    EXPECT_EQ(run.json_lines[i]["prefs"]["last_played_level"], 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenLevels, ::testing::ValuesIn(k_broken_levels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test
