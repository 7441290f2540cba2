#pragma once
// A fresh world per test with the real engine and input, an in-memory preference store and a device
// whose vibrator only counts; `RunnerPhysicsTest` adds real Bullet physics where contacts matter.
// `bring_up_ui()` stands for the boot scene's part the runner talks to: "UI" with the outcome
// switchboard, the progress bar and the praise caption, the level badge, and "SoundManager" (silent).
// Process-wide state is reset before and after each test, as a fresh process.
#include <gtest/gtest.h>

#include <vector>

#include "base/log.h"
#include "engine/world.h"
#include "game/level_file/level_file.h"
#include "game/process_state/process_state.h"
#include "game/runner/level_progress.h"
#include "game/services/sound_manager.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/run_outcome.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {

// The colour the scene gives the level badge before anything dresses it.
inline constexpr glm::vec4 k_scene_badge{0.9f, 0.1f, 0.1f, 1.0f};

class RunnerTest : public ::testing::Test {
 protected:
  static constexpr double k_dt = 1.0 / 60.0;

  explicit RunnerTest(bool with_physics = false) : with_physics_(with_physics) {
    reset_process_state();
    set_log_echo(false);
    take_log_lines();
    input.set_screen_size(1080, 1920);
    world.add_system(input);
    if (with_physics) world.add_system(physics);
  }
  ~RunnerTest() override { reset_process_state(); }

  void frames(int count, double dt = k_dt) {
    for (int i = 0; i < count; ++i) world.frame(dt);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds / k_dt + 0.5)); }
  int pref(std::string_view key) { return prefs.get_int(key, 0); }
  bool shown(const char* name) {
    GameObject* object = world.find_any(name);
    return object && object->active_in_hierarchy();
  }
  bool log_has(std::string_view text) {
    for (const std::string& line : take_log_lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  GameObject& panel(GameObject& ui, const char* name, bool active = false) {
    return world.create({.name = name, .active = active, .parent = &ui});
  }

  void bring_up_ui() {
    if (pref(k_last_played_level) == 0) prefs.set_int(k_last_played_level, 1);
    GameObject& ui = world.create({.name = "UI"});
    ui.add<StartCanvasButtonScript>(StartCanvasButtonScriptDesc{
        .Setting_Panle = &panel(ui, "Setting_Panle"),
        .Shope_Canvas = &panel(ui, "Shope_Canvas"),
        .Game_Over_Panle = &panel(ui, "Game_Over_Panle"),
        .Game_Complete_Panle = &panel(ui, "Game_Complete_Panle"),
        .Start_Panle = &panel(ui, "Start_Panle", true),
        .FadeinCanvas = &panel(ui, "FadeinCanvas"),
        .FadeOutCanvas = &panel(ui, "FadeOutCanvas"),
    });
    GameObject& badge = panel(ui, "LevelTextImage", true);
    badge.add<Image>(ImageDesc{.color = k_scene_badge});
    panel(badge, "CurruntLevelText", true).add<Text>();
    GameObject& bar = panel(ui, "LevelProgress", true);
    ui.add<Level_ProgressScript>(&bar.add<Slider>());
    ui.add<Completed_Text_Script>(Completed_Text_ScriptDesc{.c_strings = {"GREAT!"}});
    world.create({.name = "SoundManager"}).add<SoundManager>();
  }
  CountingVibrator vibrator;
  MemoryPrefStore prefs;
  Device device{DeviceDesc{.seed = 7, .vibrator = &vibrator}};
  Input input;
  Physics physics;  // must outlive the world; the world uses it only in the physics fixture
  bool with_physics_;
  World world{Services{
      .prefs = &prefs, .input = &input, .device = &device, .physics = with_physics_ ? &physics : nullptr}};
};

class RunnerPhysicsTest : public RunnerTest {
 protected:
  RunnerPhysicsTest() : RunnerTest(true) {}
};

// A short level on one long slab: the rig at z = 0, the finish across the left lane at z = 6.
inline LevelData small_level(int number = 1) {
  LevelData level;
  level.level = number;
  level.length = 6.0f;
  level.start = {.position = {0.0f, k_low_rest_height, 0.0f}, .left_x = -1.2f, .right_x = 1.2f};
  level.finish = {.position = {-1.3f, 0.5f, 6.0f}, .size = {2.6f, 0.1f, 1.0f}};
  level.camera = {0.0f, 6.21f, -6.0f};
  level.track = {{.position = {0.0f, 0.2f, 15.0f}, .size = {5.2f, 0.5f, 40.0f}}};
  return level;
}

}  // namespace sky::test
