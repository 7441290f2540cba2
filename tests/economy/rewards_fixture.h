#pragma once
// The level-complete panel as the game builds it (the real panel builder), on a UI root with fades, an
// "AdsManager" with its connection notice, a recording ad network, a device whose reachability a test
// sets, and scenes 0 to 60 that each make one object, so a load can be seen. The start-up interstitial
// of the ad service has already come and gone when a test begins.
#include <string>

#include "economy_fixture.h"
#include "game/ad_service/ad_service.h"
#include "game/gems/run_gem_counters.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/player_follower.h"
#include "game/scenes/game_complete_panel.h"
#include "game/ui_root/run_outcome.h"
#include "platform/device/device.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/ads/recording_ad_network.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {

class RewardsTest : public EconomyTest {
 protected:
  RewardsTest() {
    world.services().device = &device;
    world.services().ads = &ads;
    connect(true);
    for (int i = 0; i <= 60; ++i)
      world.scenes().add(i, [i](World& w) { w.create({.name = "Scene " + std::to_string(i)}); });
    world.load_scene(0);

    GameObject& manager = object("AdsManager");
    notice = &object("ConnectionErrorPanle", false, &manager);
    GameObject& ui = object("UI");
    root = &ui.add<StartCanvasButtonScript>();
    panel = &object("Game_Complete_Panle", false, &ui);
    GameObject& covered = object("Game_Complete_Panle2", true, panel);
    shop = &object("Shope_Canvas", false, &ui);
    GameObject& fade_in = object("FadeinCanvas", false, &ui);
    fade_in.add<Animator>();
    GameObject& fade_out = object("FadeOutCanvas", false, &ui);
    root->Game_Complete_Panle = panel;
    root->Game_Complete_Panle2 = &covered;
    root->Shope_Canvas = shop;
    root->FadeinCanvas = &fade_in;
    root->FadeOutCanvas = &fade_out;
    build_game_complete_panel(
        world,
        {.panel = panel, .covered = &covered, .root = root, .fade_in = &fade_in, .fade_out = &fade_out});
    admob = &manager.add<Admob_Banner_Script>(
        Admob_Banner_ScriptDesc{.GameCompleteCanavas = panel, .GameShopCanavas = shop});
    finish = &object("PLayer_Left", false).add<MyTochLeftScript>();
    run_for(2.1);
  }

  void connect(bool on) {
    device.set_reachability_override(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                        : NetworkReachability::NotReachable);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  GameObject& named(const std::string& name) {
    GameObject* found = world.find_any(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  bool shown(const std::string& name) { return named(name).active_in_hierarchy(); }
  Button& button(const std::string& name) { return *named(name).get<Button>(); }
  void press(const std::string& name) { button(name).click(); }
  std::string text(const std::string& name) { return named(name).get<Text>()->text; }
  // The left ball has just reached the finish: the panel opens and the finish moves the stored level on,
  // owing the level's gems.
  void win_level(int level, int gems) {
    set(k_last_played_level, level);
    PointScript::collected_coins = PointScript::collected_coins_2 = gems;
    PlayerFollower::isGameComplete = true;
    panel->set_active(true);
    finish->WaitAndChange();
    frames(1);
  }
  void ready(const char* kind) { ads.newest(kind)->loaded = true; }
  // Runs until the next-level button shows; the balance after every frame.
  std::vector<int> count_up() {
    return balances_until([&] { return shown("NextButton"); });
  }

  CountingVibrator vibrator;
  Device device{DeviceDesc{.seed = 3, .vibrator = &vibrator}};
  RecordingAdNetwork ads;
  GameObject* notice = nullptr;
  GameObject* panel = nullptr;
  GameObject* shop = nullptr;
  StartCanvasButtonScript* root = nullptr;
  Admob_Banner_Script* admob = nullptr;
  MyTochLeftScript* finish = nullptr;
};

}  // namespace sky::test
