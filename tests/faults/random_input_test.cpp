// Long headless runs of seeded random input through the real binary: fingers landing, dragging and
// lifting anywhere (a little outside the window too, and fingers that were never down), keys, and a
// joystick with the game's layout name pressing its hat and buttons. The game must live through it, and
// after every settling frame (nothing held, nothing moving) each active ball on the rig is inside its
// level's sideways range: a move may cross a limit within a frame, and the next frame's clamp brings the
// ball back, so a frame with no move shows the limits as they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "game/state/level_rules.h"
#include "tests/scenarios/game_process.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr const char* k_joystick = "Microntek              USB Joystick          ";
constexpr const char* k_keys[] = {"A", "D", "Left", "Right"};
constexpr int k_width = 540;  // the headless window
constexpr int k_height = 960;

struct Range {
  double min_x;
  double max_x;
};

struct Limits {
  Range left;
  Range right;
};

Limits level_limits(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  std::ifstream file(std::filesystem::path(SKYDUO_ASSETS_DIR) / "levels" / name);
  const json tunables = json::parse(file)["tunables"];
  return {{tunables["left"]["minX"], tunables["left"]["maxX"]},
          {tunables["right"]["minX"], tunables["right"]["maxX"]}};
}

// A scenario of `bursts` random bursts, each followed by a settling frame and a dump.
class RandomInput {
 public:
  explicit RandomInput(unsigned seed) : rng_(seed) {}

  std::string scenario(int bursts) {
    // Into the seed's level first, past the start-up interstitial in every ad mode; from there the random
    // taps go where they land.
    out_ << "wait 3\nad close\nwait 3\npress Start_Button\nwait 1.5\n";
    if (chance(1, 2)) out_ << "joystick attach \"" << k_joystick << "\"\n";
    for (int i = 0; i < bursts; ++i) {
      const int commands = pick(1, 8);
      for (int c = 0; c < commands; ++c) command();
      settle();
    }
    return out_.str();
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(int in, int of) { return pick(1, of) <= in; }
  int x() { return pick(-40, k_width + 40); }
  int y() { return pick(-40, k_height + 40); }

  void command() {
    switch (pick(0, 9)) {
      case 0:
      case 1: {
        const int id = pick(0, 3);
        out_ << "touch down " << id << ' ' << x() << ' ' << y() << '\n';
        fingers_.insert(id);
        break;
      }
      case 2:
      case 3:
      case 4:
        // Mostly fingers that are down, sometimes one that is not.
        out_ << "touch move " << (fingers_.empty() || chance(1, 8) ? pick(0, 3) : *fingers_.begin()) << ' '
             << x() << ' ' << y() << '\n';
        break;
      case 5: {
        const int id = pick(0, 3);
        out_ << "touch up " << id << '\n';
        fingers_.erase(id);
        break;
      }
      case 6: {
        const char* key = k_keys[pick(0, 3)];
        const bool down = chance(2, 3);
        out_ << "key " << (down ? "down " : "up ") << key << '\n';
        if (down)
          keys_.insert(key);
        else
          keys_.erase(key);
        break;
      }
      case 7:
        if (!joystick_) {
          out_ << "joystick attach \"" << k_joystick << "\"\n";
          joystick_ = true;
        }
        out_ << "joystick hat " << (chance(1, 3) ? "centered" : chance(1, 2) ? "left" : "right") << '\n';
        break;
      case 8:
        if (joystick_) {
          const int button = pick(1, 12);
          const bool down = chance(1, 2);
          out_ << "joystick button " << button << (down ? " down\n" : " up\n");
          if (down)
            buttons_.insert(button);
          else
            buttons_.erase(button);
        }
        break;
      default:
        out_ << "frames " << pick(1, 12) << '\n';
        break;
    }
    if (chance(1, 3)) out_ << "frames " << pick(1, 3) << '\n';
  }

  // Everything let go, one frame for the clamps, then the state.
  void settle() {
    for (int id : fingers_) out_ << "touch up " << id << '\n';
    for (const std::string& key : keys_) out_ << "key up " << key << '\n';
    for (int button : buttons_) out_ << "joystick button " << button << " up\n";
    if (joystick_) out_ << "joystick hat centered\n";
    fingers_.clear();
    keys_.clear();
    buttons_.clear();
    out_ << "frames 1\ndump\n";
  }

  std::mt19937 rng_;
  std::ostringstream out_;
  std::set<int> fingers_;
  std::set<std::string> keys_;
  std::set<int> buttons_;
  bool joystick_ = false;
};

bool inside(const json& position, Range range) {
  for (const json& axis : position)
    if (!axis.is_number() || !std::isfinite(axis.get<double>())) return false;
  const double x = position[0].get<double>();
  constexpr double k_float_slack = 1e-5;
  return x >= range.min_x - k_float_slack && x <= range.max_x + k_float_slack;
}

// Under the address sanitizer the game runs many times slower; that build looks for memory faults, which
// a shorter run finds as well.
#ifdef __SANITIZE_ADDRESS__
constexpr int k_bursts = 150;
#else
constexpr int k_bursts = 1000;
#endif

struct Seed {
  unsigned seed;
  const char* ads;
  int level;  // where the start button leads
};

void PrintTo(const Seed& seed, std::ostream* out) {
  *out << "seed " << seed.seed << ", ads " << seed.ads << ", level " << seed.level;
}

class RandomInputRun : public ::testing::TestWithParam<Seed> {};

TEST_P(RandomInputRun, NeverCrashesAndKeepsEveryBallInsideItsRange) {
  GameSandbox sandbox;
  const std::string scenario = RandomInput(GetParam().seed).scenario(k_bursts);
  const GameRun run =
      sandbox.run_scenario(scenario, {"--ads", GetParam().ads, "--seed", std::to_string(GetParam().seed),
                                      "--level", std::to_string(GetParam().level)});
  // The end of stderr says why a run stopped; the random taps before it fill the rest.
  ASSERT_EQ(run.exit_status, 0) << run.stderr_text.substr(run.stderr_text.size() -
                                                          std::min<size_t>(run.stderr_text.size(), 6000));
  ASSERT_EQ(run.json_lines.size(), static_cast<size_t>(k_bursts));

  std::map<int, Limits> limits;
  std::set<int> levels_played;
  int checked = 0;
  // A revive puts a ball at its revive place, inside its inner limit, and its clamp sets it on the limit
  // in the next frame the game runs: a dump before that (in the same frame, or while an ad holds the game)
  // may see it there, a later one never.
  int at_revive_place[2] = {-1, -1};
  const auto inside_or_just_revived = [&](int b, const json& position, const Range& range, const json& dump) {
    if (inside(position, range)) return true;
    const double revive_x = b == 0 ? -k_revive_x : k_revive_x;
    if (std::abs(position[0].get<double>() - revive_x) > 1e-5) return false;
    const int frame = dump["frame"];
    const bool held = dump["ads"]["showing"] != "none";
    const bool not_run_since = at_revive_place[b] < 0 || at_revive_place[b] == frame || held;
    at_revive_place[b] = frame;
    return not_run_since;
  };
  for (const json& dump : run.json_lines) {
    const int scene = dump["scene"];
    const json& player = dump["player"];
    if (scene < 1 || player["left"].is_null()) continue;
    if (!limits.count(scene)) limits[scene] = level_limits(scene);
    levels_played.insert(scene);
    const int frame = dump["frame"];
    if (player["leftActive"].get<bool>()) {
      EXPECT_TRUE(inside_or_just_revived(0, player["left"], limits[scene].left, dump))
          << "frame " << frame << ": left ball at " << player["left"];
      ++checked;
    }
    if (player["rightActive"].get<bool>()) {
      EXPECT_TRUE(inside_or_just_revived(1, player["right"], limits[scene].right, dump))
          << "frame " << frame << ": right ball at " << player["right"];
      ++checked;
    }
    for (int b = 0; b < 2; ++b)
      if (at_revive_place[b] >= 0 && at_revive_place[b] != frame) at_revive_place[b] = -1;
  }
  const int frames = run.json_lines.back()["frame"];
  std::cout << "seed " << GetParam().seed << ": " << frames << " frames, " << checked
            << " ball positions checked in " << levels_played.size() << " level(s)\n";
  EXPECT_GT(frames, 4 * k_bursts);
  EXPECT_GT(checked, k_bursts / 4) << "the random taps should reach a level and play in it";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputRun,
                         ::testing::Values(Seed{1, "nofill", 1}, Seed{2, "auto", 27}, Seed{3, "fill", 52}),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace sky::test
