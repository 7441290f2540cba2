// Renders the game-over screen and the simulated network's full-screen ads to PNGs, for looking at them
// until the game binary can reach them by scenario: the boot scene runs its loading screen, the run
// "ends", and each state is shot in turn.
// game_over_showcase OUT_DIR [--window WxH]
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/world.h"
#include "game/runner/player_follower.h"
#include "game/scenes/boot_scene.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "tests/doubles/counting_vibrator.h"

int main(int argc, char** argv) {
  using namespace sky;
  if (argc < 2) {
    std::cerr << "usage: game_over_showcase OUT_DIR [--window WxH]\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  int width = 540, height = 960;
  if (argc == 4 && std::string(argv[2]) == "--window" &&
      std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::cerr << "--window expects WxH\n";
    return 2;
  }
  std::filesystem::create_directories(out);

  std::string error;
  auto window = Window::open({.width = width, .height = height, .vsync = false}, error);
  auto renderer = window ? Renderer::create(*window, {}, error) : nullptr;
  if (!renderer) {
    std::cerr << error << "\n";
    return 1;
  }
  CountingVibrator vibrator;
  MemoryPrefStore prefs;
  prefs.set_int(k_last_played_level, 7);
  Device device{{.seed = 3, .vibrator = &vibrator}};
  device.set_reachability_override(NetworkReachability::ReachableViaLocalAreaNetwork);
  Input input({.screen_width = width, .screen_height = height});
  Audio audio({.silent = true});
  SimulatedAdNetwork ads({.device = &device});
  Ui ui({.window_size = {width, height}});
  renderer->set_ui_draw_list(&ui.draw_list());
  World world{Services{.prefs = &prefs,
                       .input = &input,
                       .audio = &audio,
                       .device = &device,
                       .ads = &ads,
                       .renderer = renderer.get(),
                       .ui = &ui}};
  world.add_system(input);
  world.add_system(ads);
  world.add_system(ui);
  world.add_system(*renderer);
  world.scenes().add(0, build_boot_scene);
  world.load_scene(0);

  const auto run = [&](double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
      world.frame(1.0 / 60.0);
      world.set_game_paused(ads.showing() != AdShowing::none);
    }
  };
  int failures = 0;
  const auto shot = [&](const char* name) {
    if (!renderer->screenshot(out / name, error)) {
      std::cerr << error << "\n";
      ++failures;
    }
  };

  run(3.2);  // the start-up interstitial, shown two seconds in, its close button up a second later
  shot("interstitial_close.png");
  ads.close();
  run(2.5);

  StartCanvasButtonScript* root = StartCanvasButtonScript::instance.get();
  if (!root) {
    std::cerr << "the UI root did not come up\n";
    return 1;
  }
  // As a level leaves it: the start panel gone, the first game over of the load offering the revive.
  root->Game_playing();
  prefs.set_int(k_watched_ad, 1);
  device.set_reachability_override(NetworkReachability::NotReachable);
  PlayerFollower::isGameOver = true;
  root->Game_Over();
  run(0.6);
  shot("game_over_loading.png");
  device.set_reachability_override(NetworkReachability::ReachableViaLocalAreaNetwork);
  run(1.5);
  shot("game_over_ready.png");

  world.find("UI")->get<WatchAdButtonScript>()->WatchButton();
  run(2.2);
  shot("rewarded_countdown.png");
  run(3.2);
  shot("rewarded_earned.png");
  ads.close();
  run(1.0);
  shot("revived.png");
  root->Game_playing();
  PlayerFollower::isGameOver = true;
  root->Game_Over();  // the second game over of the level load: no revive on offer
  run(0.8);
  shot("game_over_no_revive.png");
  return failures == 0 ? 0 : 1;
}
