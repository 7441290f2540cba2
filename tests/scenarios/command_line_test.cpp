// The command line and the scenario runner as seen from outside the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// No bad flag opens a store: the per-user one is pointed into the sandbox and must stay absent. A flag
// taken by mistake would run a one-line scenario and exit 0, rather than start the game for good.
TEST(CommandLine, BadFlagsPrintTheUsageAndExit2) {
  GameSandbox sandbox;
  setenv("XDG_DATA_HOME", (sandbox.root() / "user").c_str(), 1);
  const std::string dump = (sandbox.root() / "dump.txt").string();
  std::ofstream(dump) << "dump\n";
  // The numeric rows sit on the edges of parsing: strtod reads nan and inf as numbers, so a
  // successful parse alone does not rule them out, and 18446744073709551616 is 2^64, one more than
  // an unsigned 64-bit integer holds.
  const std::vector<std::vector<std::string>> bad = {
      {"--no-such-flag"},     {"--window", "12by7"}, {"--window", "10x10"},
      {"--window", ""},       {"--level", "99"},     {"--network", "wifi"},
      {"--ads", "sometimes"}, {"--fixed-dt", "-1"},  {"--fixed-dt", "nan"},
      {"--fixed-dt", "inf"},  {"--seed", "-1"},      {"--seed", "18446744073709551616"},
      {"--data-dir", ""}};
  for (auto args : bad) {
    // The good flags take slots 0 to 2, so args[3] is the flag under test and args.back() its
    // value, or the flag itself for --no-such-flag, which has none.
    args.insert(args.begin(), {"--headless", "--scenario", dump});
    const GameRun run = sandbox.run(args);
    EXPECT_EQ(run.exit_status, 2) << args[3] << " " << args.back();
    // None of the bad flags is --scenario, so finding it in the output tells the usage text from a
    // bare complaint about the bad flag.
    EXPECT_NE(run.stderr_text.find("--scenario"), std::string::npos) << "no usage for " << args.back();
  }
  const GameRun run = sandbox.run({"--headless", "--scenario", "/no/such/file"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("--scenario: File does not exist: /no/such/file"), std::string::npos);
  // One check after all the bad runs is enough: nothing above removes the folder, so a store
  // opened by any of them would still be there.
  EXPECT_FALSE(std::filesystem::exists(sandbox.root() / "user"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(sandbox.run({"--help"}).exit_status, 0);
}

// A player's terminal shows warnings only; --verbose or SKYDUO_VERBOSE adds the debug lines. The log file
// beside the store and dump's "log" keep every line whatever the terminal shows.
TEST(CommandLine, TheTerminalShowsDebugLinesOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    const char* environment;  // SKYDUO_VERBOSE, or null for unset
    bool debug_shown;
  };
  // The last two rows both set the variable and differ only in its value, so being set is not
  // enough to turn the debug lines on.
  const Case cases[] = {
      {"no flag", {}, nullptr, false},
      {"--verbose", {"--verbose"}, nullptr, true},
      {"SKYDUO_VERBOSE=1", {}, "1", true},
      {"SKYDUO_VERBOSE=0", {}, "0", false},
  };
  const char* before = std::getenv("SKYDUO_VERBOSE");
  // The text is copied because the setenv and unsetenv calls below may invalidate the pointer
  // getenv returned. After the loop `before` is only compared with null, to choose between
  // restoring and unsetting.
  const std::string saved = before ? before : "";
  const std::string debug_line = "ads: network initialised";  // every start logs it in its first frame
  const std::string warning = "audio: asked to be silent; running silent on the dummy driver";
  for (const Case& c : cases) {
    // A fresh sandbox for each row, so the log file read below holds this run's lines and none
    // from the row before.
    GameSandbox sandbox;
    if (c.environment)
      setenv("SKYDUO_VERBOSE", c.environment, 1);
    else
      unsetenv("SKYDUO_VERBOSE");
    const GameRun run = sandbox.run_scenario("frames 1\ndump\n", c.flags);
    ASSERT_EQ(run.exit_status, 0) << c.name << ": " << run.stderr_text;
    // Comparing found with expected covers both directions: a debug line that is missing when
    // asked for fails, and so does one that shows unasked.
    EXPECT_EQ(run.stderr_text.find(debug_line) != std::string::npos, c.debug_shown) << c.name << ":\n"
                                                                                    << run.stderr_text;
    EXPECT_NE(run.stderr_text.find(warning), std::string::npos) << c.name << ":\n" << run.stderr_text;

    ASSERT_EQ(run.json_lines.size(), 1u) << c.name;
    const nlohmann::json& log = run.json_lines[0]["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), debug_line), log.end()) << c.name << ": " << log.dump();
    std::ifstream file(sandbox.data_dir() / "skyduo.log");
    const std::string kept{std::istreambuf_iterator<char>(file), {}};
    // The file puts a bracketed prefix and the level before each message, while the dump's log
    // holds the bare message. Matching from the bracket to the newline checks the level and that
    // nothing follows the text.
    EXPECT_NE(kept.find("] debug " + debug_line + "\n"), std::string::npos) << c.name << ":\n" << kept;
    EXPECT_NE(kept.find("] warning " + warning + "\n"), std::string::npos) << c.name << ":\n" << kept;
  }
  if (before)
    setenv("SKYDUO_VERBOSE", saved.c_str(), 1);
  else
    unsetenv("SKYDUO_VERBOSE");
}

// A scenario that cannot be read runs nothing and writes nothing, not even the level --level gives.
TEST(Scenario, AFileThatCannotBeReadIsNamedAndNothingRuns) {
  GameSandbox sandbox;
  const std::filesystem::path fifo = sandbox.root() / "fifo";
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the run
  // instead of failing it.
  mkfifo(fifo.c_str(), 0600);
  const std::filesystem::path large = sandbox.root() / "large.txt";
  // The first line is a valid command of 18 bytes; with 1048576 filler bytes and the last newline
  // that makes 1048595, 19 over the limit. A runner that took only the head of the file would
  // store the 5.
  std::ofstream(large) << "pref jems_value 5\n" << std::string(1 << 20, '#') << "\n";
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  // Reading /dev/zero never reaches an end, so this row needs a refusal that does not wait for the
  // whole content.
  std::vector<Case> cases = {
      {large, "is 1048595 bytes; a scenario file holds at most 1048576"},
      {fifo, "is a FIFO, not a scenario file"},
      {"/dev/zero", "is a device, not a scenario file"},
  };
  // Root reads every file whatever its mode.
  if (geteuid() != 0) {
    const std::filesystem::path locked = sandbox.root() / "locked.txt";
    std::ofstream(locked) << "pref jems_value 5\n";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({locked, "Permission denied"});
  }
  for (const Case& c : cases) {
    const GameRun run =
        sandbox.run({"--headless", "--data-dir", sandbox.data_dir(), "--level", "9", "--scenario", c.file});
    EXPECT_EQ(run.exit_status, 2) << c.file;
    EXPECT_NE(run.stderr_text.find("cannot read " + c.file.string() + ": " + c.reason), std::string::npos)
        << run.stderr_text;
    // The rows share one sandbox, so a folder left by one row also fails the rows after it; the
    // first failure is the one to look at.
    EXPECT_FALSE(std::filesystem::exists(sandbox.data_dir())) << c.file;
  }
}

TEST(Scenario, ABadLineStopsTheRunBeforeAnythingRuns) {
  GameSandbox sandbox;
  GameRun run = sandbox.run_scenario("pref jems_value 5\nfly away\n", {"--level", "9"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("line 2: unknown command 'fly'"), std::string::npos) << run.stderr_text;
  // Nothing ran and nothing was written: the store was never opened.
  EXPECT_FALSE(std::filesystem::exists(sandbox.data_dir()));
  // A second process on the same data folder reads the store back; null stands for a key that was
  // never written.
  run = sandbox.run_scenario("dump\n");
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_TRUE(run.json_lines[0]["prefs"]["jems_value"].is_null());
  EXPECT_TRUE(run.json_lines[0]["prefs"]["last_played_level"].is_null());
}

TEST(Scenario, CommandsThatCannotActNameTheirLine) {
  GameSandbox sandbox;
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 0.1\npref no_such_key 3\n", "line 2: unknown preference key 'no_such_key'"},
      {"press NoSuchOperation\n", "line 1: no active, interactable button is bound to 'NoSuchOperation'"},
      {"joystick hat left\n", "line 1: no joystick is attached"},
  };
  for (const auto& c : cases) {
    const GameRun run = sandbox.run_scenario(c.text);
    EXPECT_EQ(run.exit_status, 2) << c.text;
    EXPECT_NE(run.stderr_text.find(c.error), std::string::npos) << run.stderr_text;
  }
}

TEST(Scenario, AStoredLevelSurvivesTheProcess) {
  GameSandbox sandbox;
  GameRun run = sandbox.run_scenario("pref last_played_level 7\ndump\n");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 1u);
  const auto& state = run.json_lines[0];
  for (const char* field :
       {"frame", "time", "scene", "flags", "counters", "prefs", "panels", "player", "ads", "log"})
    EXPECT_TRUE(state.contains(field)) << field;
  // Keys without a stored value are listed too, as null, so the count stays 17 however few have
  // been written. Adding a preference key means changing this number.
  EXPECT_EQ(state["prefs"].size(), 17u) << "the game's sixteen keys and graphics_quality";
  EXPECT_TRUE(state["prefs"]["graphics_quality"].is_null());
  EXPECT_EQ(state["prefs"]["last_played_level"], 7);

  // This script sets no preference, so the 7 can only come from what the first process left on
  // disk. The frame count is not stored: it starts again and reads 2 after two frames.
  run = sandbox.run_scenario("frames 2\ndump\n");
  ASSERT_EQ(run.json_lines.size(), 1u);
  EXPECT_EQ(run.json_lines[0]["prefs"]["last_played_level"], 7);
  EXPECT_EQ(run.json_lines[0]["frame"], 2);
}

TEST(Scenario, WaitRunsFramesOfPlatformTime) {
  GameSandbox sandbox;
  // One second at 0.02 s a frame is 50 frames, and three more make 53. The fixed step keeps these
  // counts independent of how fast the machine runs.
  const GameRun run = sandbox.run_scenario("wait 1\ndump\nframes 3\ndump\n", {"--fixed-dt", "0.02"});
  ASSERT_EQ(run.json_lines.size(), 2u);
  EXPECT_EQ(run.json_lines[0]["frame"], 50);
  EXPECT_EQ(run.json_lines[1]["frame"], 53);
}

// Text from outside that is not UTF-8 is printed with U+FFFD in place of each bad byte; the run goes on.
TEST(Scenario, TextThatIsNotUtf8IsPrintedReplaced) {
  GameSandbox sandbox;
  const std::string bad = "pad\xff\xfe";
  // The bytes FF and FE never occur in UTF-8, and each becomes its own U+FFFD, which is EF BF BD
  // in UTF-8. Two bad bytes therefore give two replacements, not one for the pair.
  const std::string replaced = "pad\xef\xbf\xbd\xef\xbf\xbd";
  const struct {
    const char* name;
    std::string scenario;
    std::function<bool(const nlohmann::json&)> shows;
  } cases[] = {
      {"an object's name", "object \"" + bad + "\"\n",
       [&](const nlohmann::json& line) { return line["name"] == replaced; }},
      {"a joystick's name in the log", "joystick attach \"" + bad + "\"\nframes 2\ndump\n",
       [&](const nlohmann::json& line) {
         // The other log lines are passed over. The closing quote is part of the search, so the
         // name must end right after its second replacement character.
         for (const auto& log_line : line["log"])
           if (log_line.get<std::string>().find(replaced + "\"") != std::string::npos) return true;
         return false;
       }},
  };
  for (const auto& c : cases) {
    const GameRun run = sandbox.run_scenario(c.scenario);
    EXPECT_EQ(run.exit_status, 0) << c.name << ": " << run.stderr_text;
    ASSERT_EQ(run.json_lines.size(), 1u) << c.name;
    EXPECT_TRUE(c.shows(run.json_lines[0])) << c.name << ": " << run.json_lines[0].dump(-1, ' ', true);
  }
}

}  // namespace
}  // namespace sky::test
