// The renderer's showcase in a real (offscreen) window: taps reach its buttons through the input path,
// widgets report their state, and a screenshot is written. Also in a window: the stored graphics quality,
// from a scenario or from the settings panel's row, sets the 3D scene's scale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

// A window measures its frames on the clock; a fixed frame makes the run the same however busy the machine.
const std::vector<std::string> k_demo = {"--demo", "--fixed-dt", "0.0166667"};

TEST(Showcase, PressesReachOnlyInteractableButtonsAndWidgetsReportTheirState) {
  GameSandbox sandbox;
  const auto picture = sandbox.root() / "demo.png";
  GameRun run = sandbox.run_rendered("wait 0.5\nscreenshot " + picture.string() +
                                         "\npress Demo_Play\ndump\nobject DemoTitle\nobject DemoProgress\n"
                                         "object DemoLockedButton\n",
                                     k_demo);
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 4u);
  EXPECT_TRUE(log_has(run.json_lines[0], "demo: Demo_Play pressed"));
  EXPECT_EQ(run.json_lines[1]["text"], "SKY DUO");
  EXPECT_EQ(run.json_lines[1]["color"].size(), 4u);
  EXPECT_TRUE(run.json_lines[2].contains("value"));
  EXPECT_LE(run.json_lines[2]["min"].get<double>(), run.json_lines[2]["value"].get<double>());
  EXPECT_EQ(run.json_lines[3]["interactable"], false);
  EXPECT_GT(std::filesystem::file_size(picture), 10'000u);

  run = sandbox.run_rendered("wait 0.2\npress Demo_Locked\n", k_demo);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("line 2: no active, interactable button is bound to 'Demo_Locked'"),
            std::string::npos);
}

// A window opens the system's sound device: whatever the machine has, the sound library's own error lines
// stay out of the output, and the game's one line about its sound is all there is.
TEST(Showcase, OpeningTheSoundDevicePrintsNoLinesOfTheSoundLibrary) {
  GameSandbox sandbox;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* driver = getenv("SDL_AUDIODRIVER");
  const std::string kept = driver ? driver : "";
  unsetenv("SDL_AUDIODRIVER");
  if (!getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", sandbox.root().c_str(), 1);
  const GameRun run = sandbox.run_scenario_with({}, "frames 3\n", {"--demo"});
  if (driver) setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  EXPECT_EQ(run.stderr_text.find("ALSA lib"), std::string::npos) << run.stderr_text;
  EXPECT_NE(run.stderr_text.find("audio: "), std::string::npos) << run.stderr_text;
}

TEST(Showcase, TheStoredGraphicsQualityFixesTheScenesScaleAndTheLogSaysSo) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_rendered(
      "pref graphics_quality 3\nframes 3\ndump\npref graphics_quality 1\nframes 2\ndump\npref "
      "graphics_quality 0\n"
      "frames 2\ndump\n",
      k_demo);
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text;
  ASSERT_EQ(run.json_lines.size(), 3u);
  EXPECT_TRUE(log_count_containing(run.json_lines[0], "3D scene is drawn at 50 %") > 0)
      << run.json_lines[0]["log"];
  EXPECT_TRUE(log_count_containing(run.json_lines[1], "3D scene is drawn at 100 %") > 0)
      << run.json_lines[1]["log"];
  EXPECT_EQ(run.json_lines[1]["prefs"]["graphics_quality"], 1);
  // A fixed frame time follows no frame rate: back on automatic, the scene stays at full size.
  EXPECT_EQ(log_count_containing(run.json_lines[2], "3D scene is drawn at"), 0) << run.json_lines[2]["log"];
}

// The settings panel's row steps the choice round, each tap drawn from the next frame on; the choice is
// there again after a restart, and a value something else stored outside 0..3 draws and shows as automatic
// until a tap goes on to high.
TEST(QualitySetting, TheSettingsRowStepsTheScenesScaleRoundAndItOutlivesTheProcess) {
  GameSandbox sandbox;
  const std::string tap =
      "press GraphicsQualitySetting.QualityButton\nframes 2\nobject SettingQualityText\ndump\n";
  std::string steps = std::string(k_boot) + k_open_settings;
  for (int i = 0; i < 6; ++i) steps += tap;
  GameRun run = sandbox.run_rendered(steps, fixed_run("offline"));
  ASSERT_TRUE(ran_cleanly(run, 12));

  struct Step {
    const char* shown;
    int stored;
    const char* drawn;  // the scale's log line, none where it does not change
  };
  const Step k_steps[] = {{"HIGH", 1, nullptr}, {"MEDIUM", 2, "75 %"}, {"LOW", 3, "50 %"},
                          {"AUTO", 0, "100 %"}, {"HIGH", 1, nullptr},  {"MEDIUM", 2, "75 %"}};
  for (size_t i = 0; i < std::size(k_steps); ++i) {
    SCOPED_TRACE("tap " + std::to_string(i + 1));
    const Step& step = k_steps[i];
    const auto& dump = run.json_lines[2 * i + 1];
    EXPECT_EQ(run.json_lines[2 * i]["text"], step.shown);
    EXPECT_EQ(dump["prefs"]["graphics_quality"], step.stored);
    if (step.drawn)
      EXPECT_TRUE(log_count_containing(dump, std::string("3D scene is drawn at ") + step.drawn) > 0)
          << dump["log"];
    else
      EXPECT_EQ(log_count_containing(dump, "3D scene is drawn at"), 0) << dump["log"];
    for (const char* toggle : {"game_sound", "game_music", "game_vibrate"})
      EXPECT_TRUE(dump["prefs"][toggle].is_null());
  }

  run = sandbox.run_rendered("frames 2\ndump\n" + std::string(k_boot) + k_open_settings +
                                 "object SettingQualityText\npref graphics_quality 9\nframes 2\n"
                                 "object SettingQualityText\ndump\n" +
                                 tap,
                             fixed_run("offline"));
  ASSERT_TRUE(ran_cleanly(run, 6));
  EXPECT_TRUE(log_count_containing(run.json_lines[0], "3D scene is drawn at 75 %") > 0)
      << run.json_lines[0]["log"];
  EXPECT_EQ(run.json_lines[1]["text"], "MEDIUM");
  EXPECT_EQ(run.json_lines[2]["text"], "AUTO");
  EXPECT_TRUE(log_count_containing(run.json_lines[3], "3D scene is drawn at 100 %") > 0)
      << run.json_lines[3]["log"];
  EXPECT_EQ(run.json_lines[3]["prefs"]["graphics_quality"], 9) << "shown, never written";
  EXPECT_EQ(run.json_lines[4]["text"], "HIGH");
  EXPECT_EQ(run.json_lines[5]["prefs"]["graphics_quality"], 1);
}

TEST(Showcase, AHeadlessRunRefusesScreenshots) {
  GameSandbox sandbox;
  const GameRun run = sandbox.run_scenario("screenshot x.png\n", {"--demo"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("line 1: screenshot needs a window"), std::string::npos);
}

// A picture replaces only a missing or regular file, and never writes through a name planted beside it
// (the plain `.tmp` name a writer might pick); a FIFO in its place is reported and left alone.
TEST(Showcase, AScreenshotReplacesOnlyARegularFile) {
  GameSandbox sandbox;
  const std::filesystem::path shot = sandbox.root() / "shot.png";
  const std::filesystem::path pipe = sandbox.root() / "pipe.png";
  const std::filesystem::path victim = sandbox.root() / "victim.txt";
  std::ofstream(victim) << "keep me";
  std::filesystem::create_symlink(victim, sandbox.root() / "shot.png.tmp");
  mkfifo(pipe.c_str(), 0600);

  const GameRun run = sandbox.run_rendered(
      "wait 0.3\nscreenshot " + shot.string() + "\nscreenshot " + pipe.string() + "\n", {"--demo"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.stderr_text.find("line 3: screenshot failed: cannot write " + pipe.string() +
                                 ": it is a FIFO, not a regular file"),
            std::string::npos)
      << run.stderr_text;
  EXPECT_EQ(std::filesystem::symlink_status(shot).type(), std::filesystem::file_type::regular);
  EXPECT_GT(std::filesystem::file_size(shot), 10'000u);
  EXPECT_EQ(std::filesystem::symlink_status(pipe).type(), std::filesystem::file_type::fifo);
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
  for (const auto& entry : std::filesystem::directory_iterator(sandbox.root()))
    EXPECT_EQ(entry.path().filename().string().find(".shot.png"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace sky::test
