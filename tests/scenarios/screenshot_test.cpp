// The screens a player sees, rendered through the real binary in an offscreen window at 270 x 480 and
// compared with the reference pictures in tests/scenarios/reference/. Each picture must show something
// (not one flat colour), must not pass for another screen's reference, and must match its own reference
// within a small tolerance. The runs are deterministic (fixed frame time, seed, no network, no ads), and
// the software rasterizer draws the same pixels on every run.
// With SKYDUO_WRITE_REFERENCES=1 (scripts/refresh-screenshots) the pictures become the new references;
// the last test then checks the written set.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "tests/scenarios/flow_steps.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

constexpr int k_width = 270;
constexpr int k_height = 480;
// Drift from the reference: the mean difference of each colour channel (0-255), and the share of pixels
// with a channel off by more than k_far_step. Two screens differ by far more than this (the closest pair,
// the shop's two pages, has a fifth of its pixels far apart).
constexpr double k_mean_tolerance = 1.0;
constexpr int k_far_step = 32;
constexpr double k_far_share_tolerance = 0.005;
// A picture whose brightness varies less than this has nothing drawn on it.
constexpr double k_min_brightness_spread = 8.0;

constexpr std::array<const char*, 13> k_screens = {
    "loading",  "start",       "settings", "shop_balls", "shop_colours",   "hint",        "run_day",
    "run_dusk", "run_evening", "burst",    "game_over",  "level_complete", "all_complete"};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

std::optional<Picture> load_picture(const fs::path& file) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) return std::nullopt;
  return Picture{width, height, {pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4}};
}

double brightness_spread(const Picture& picture) {
  double sum = 0.0, squares = 0.0;
  const size_t count = picture.rgba.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = &picture.rgba[i * 4];
    const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += luma;
    squares += luma * luma;
  }
  const double mean = sum / count;
  return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

struct Difference {
  std::array<double, 3> mean{};
  double far_share = 1.0;

  bool drifted() const {
    return far_share > k_far_share_tolerance ||
           std::any_of(mean.begin(), mean.end(), [](double m) { return m > k_mean_tolerance; });
  }
};

std::ostream& operator<<(std::ostream& out, const Difference& d) {
  return out << "mean difference " << d.mean[0] << ", " << d.mean[1] << ", " << d.mean[2] << " and "
             << d.far_share * 100.0 << "% of pixels off by more than " << k_far_step;
}

// Pictures of different sizes count as entirely different.
Difference compare(const Picture& a, const Picture& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height) {
    d.mean = {255.0, 255.0, 255.0};
    return d;
  }
  const size_t count = a.rgba.size() / 4;
  size_t far = 0;
  for (size_t i = 0; i < count; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      const int step = std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
      d.mean[c] += step;
      largest = std::max(largest, step);
    }
    if (largest > k_far_step) ++far;
  }
  for (double& m : d.mean) m /= static_cast<double>(count);
  d.far_share = static_cast<double>(far) / static_cast<double>(count);
  return d;
}

fs::path reference_of(const std::string& screen) {
  return fs::path(SKYDUO_REFERENCE_DIR) / (screen + ".png");
}

bool writing_references() {
  const char* value = std::getenv("SKYDUO_WRITE_REFERENCES");
  return value && std::string(value) == "1";
}

void check_screen(const std::string& screen, const fs::path& file) {
  SCOPED_TRACE(screen);
  const auto picture = load_picture(file);
  ASSERT_TRUE(picture) << "no picture at " << file;
  EXPECT_EQ(picture->width, k_width);
  EXPECT_EQ(picture->height, k_height);
  EXPECT_GE(brightness_spread(*picture), k_min_brightness_spread) << "a blank picture";
  if (writing_references()) {
    fs::create_directories(SKYDUO_REFERENCE_DIR);
    fs::copy_file(file, reference_of(screen), fs::copy_options::overwrite_existing);
    return;
  }
  const auto reference = load_picture(reference_of(screen));
  ASSERT_TRUE(reference) << "no reference " << reference_of(screen)
                         << "; scripts/refresh-screenshots writes it";
  const Difference own = compare(*reference, *picture);
  EXPECT_FALSE(own.drifted()) << "drifted from its reference: " << own;
  for (const char* other : k_screens) {
    if (other == screen) continue;
    const auto other_reference = load_picture(reference_of(other));
    if (!other_reference) continue;
    EXPECT_TRUE(compare(*other_reference, *picture).drifted()) << "looks like " << other;
  }
}

// Runs `scenario` in a window, "@" in it standing for the sandbox's scratch folder.
GameRun render(const GameSandbox& sandbox, const std::string& scenario,
               const std::vector<std::string>& extra = {}) {
  const std::string folder = (sandbox.root() / "").string();
  std::string text = scenario;
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
    text.replace(at, 1, folder);
  std::vector<std::string> flags = {"--seed", "7", "--window", "270x480"};
  flags.insert(flags.end(), extra.begin(), extra.end());
  return sandbox.run_rendered(text, fixed_run("offline", "nofill", flags));
}

// Renders `scenario` and checks the pictures of `screens` it takes.
void run_screens(const std::string& scenario, const std::vector<std::string>& screens,
                 const std::vector<std::string>& extra = {}) {
  GameSandbox sandbox;
  const GameRun run = render(sandbox, scenario, extra);
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text.substr(0, 2000);
  for (const std::string& screen : screens) check_screen(screen, sandbox.root() / (screen + ".png"));
}

std::string shot(const std::string& screen) {
  return "screenshot @" + screen + ".png\n";
}

TEST(Screenshots, LoadingStartSettingsAndBothShopPages) {
  run_screens(
      "wait 1\n" + shot("loading") + "wait 3.5\n" + shot("start") + "press SettinButton\nwait 0.6\n" +
          shot("settings") + "press SoundUIManager.CloseButton\nframes 2\npress ShopButton\nwait 0.6\n" +
          shot("shop_balls") + "press ShopButtonScript.ColorsButton\nwait 0.6\n" + shot("shop_colours"),
      {"loading", "start", "settings", "shop_balls", "shop_colours"});
}

// The start gate's hint once the fade into the level is over (the tap on the start button was a touch,
// so it shows the two thumbs); then, held right, the right ball bursts on the block at z 20 about 3.2
// seconds after the first key.
TEST(Screenshots, TheHintARunOfTheFirstBandItsBurstAndTheGameOverPanel) {
  run_screens(std::string(k_boot) + "press Start_Button\nwait 2.2\n" + shot("hint") + "key down D\nwait 2\n" +
                  shot("run_day") + "wait 1\nframes 18\n" + shot("burst") + "wait 1.5\n" + shot("game_over"),
              {"hint", "run_day", "burst", "game_over"});
}

void run_in_band(const char* screen, const char* level) {
  run_screens(std::string(k_boot) + "press Start_Button\nwait 1.2\nbot steer on\nwait 3\n" + shot(screen),
              {screen}, {"--level", level});
}

TEST(Screenshots, ARunOfTheSecondBand) {
  run_in_band("run_dusk", "21");
}

TEST(Screenshots, ARunOfTheThirdBand) {
  run_in_band("run_evening", "47");
}

TEST(Screenshots, TheLevelCompletePanel) {
  run_screens(
      std::string(k_boot) + "press Start_Button\nwait 1.2\nbot steer on\nwait 24\n" + shot("level_complete"),
      {"level_complete"});
}

TEST(Screenshots, TheAllLevelsCompletePanel) {
  run_screens("wait 5\n" + shot("all_complete"), {"all_complete"}, {"--level", "61"});
}

// A closed panel reads closed at once and the press behind it lands at once, while its look fades on
// screen: two frames after closing the settings the picture still shows them, eighteen frames later it is
// the start screen as a run that never opened them draws it in the same frame.
TEST(Screenshots, AClosedPanelIsGoneAtOnceWhileItsLookFadesAway) {
  GameSandbox sandbox;
  const GameRun run =
      render(sandbox, std::string(k_boot) +
                          "press SettinButton\nframes 36\n"
                          "press SoundUIManager.CloseButton\ndump\nframes 2\nscreenshot @closing.png\n"
                          "frames 18\nscreenshot @closed.png\n"
                          "press ShopButton\nframes 36\npress ShopButtonScript.CloseButton\ndump\n"
                          "press SettinButton\ndump\n");
  ASSERT_TRUE(ran_cleanly(run, 3));
  EXPECT_FALSE(shown(run.json_lines[0], "Setting_Panle"));
  EXPECT_FALSE(shown(run.json_lines[1], "Shope_Canvas"));
  EXPECT_TRUE(shown(run.json_lines[2], "Setting_Panle")) << "the press right after the shop closed";

  GameSandbox untouched;
  ASSERT_EQ(render(untouched, std::string(k_boot) + "frames 60\nscreenshot @start.png\n").exit_status, 0);
  const auto start = load_picture(untouched.root() / "start.png");
  const auto closing = load_picture(sandbox.root() / "closing.png");
  const auto closed = load_picture(sandbox.root() / "closed.png");
  ASSERT_TRUE(start && closing && closed);
  EXPECT_TRUE(compare(*start, *closing).drifted()) << "the settings' look two frames after closing";
  const Difference after = compare(*start, *closed);
  EXPECT_FALSE(after.drifted()) << "the look gone 20 frames after closing: " << after;
}

// Declared last, so that a refresh checks the set it has just written.
TEST(Screenshots, TheReferencesAreEveryScreenEachOneItsOwn) {
  std::vector<std::pair<std::string, Picture>> references;
  for (const char* screen : k_screens) {
    auto picture = load_picture(reference_of(screen));
    EXPECT_TRUE(picture) << "no reference for " << screen;
    if (!picture) continue;
    EXPECT_GE(brightness_spread(*picture), k_min_brightness_spread) << screen << " is blank";
    references.emplace_back(screen, std::move(*picture));
  }
  for (size_t i = 0; i < references.size(); ++i)
    for (size_t j = i + 1; j < references.size(); ++j)
      EXPECT_TRUE(compare(references[i].second, references[j].second).drifted())
          << references[i].first << " and " << references[j].first << " are the same picture";
}

}  // namespace
}  // namespace sky::test
