#pragma once
// A fresh world per test with the ad service and the two offers on their objects, as the boot scene
// wires them: "AdsManager" (the ad service, the connection notice as child 0) and "UI" (the video offers
// and the doubling choice) with the game-over panel, the level-complete panel and the shop below it.
// Outside services are doubles: an in-memory store, a device with a silent vibrator whose reachability
// the test sets, and either the recording ad network or the simulated one. Process-wide state is reset
// before and after each test, as a fresh process.
#include <gtest/gtest.h>

#include "base/log.h"
#include "engine/world.h"
#include "game/ad_service/ad_service.h"
#include "game/process_state/process_state.h"
#include "game/services/self_hiding_panels.h"
#include "game/ui_root/gem_doubling.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/device/device.h"
#include "platform/prefs/memory_pref_store.h"
#include "tests/ads/recording_ad_network.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {

class AdsGameTest : public ::testing::Test {
 protected:
  // Frames of 1/16 s: exact in binary, so timings land on a frame.
  static constexpr double k_dt = 0.0625;

  explicit AdsGameTest(bool simulated = false) {
    reset_process_state();
    set_log_echo(false);
    take_log_lines();
    device.set_reachability_override(NetworkReachability::ReachableViaLocalAreaNetwork);
    AdNetwork* network = simulated ? static_cast<AdNetwork*>(&sim) : &recording;
    world.services() = {.prefs = &prefs, .device = &device, .ads = network};
    world.add_system(*network);

    ui = &world.create({.name = "UI"});
    game_over = &world.create({.name = "Game_Over_Panle", .active = false, .parent = ui});
    game_complete = &world.create({.name = "Game_Complete_Panle", .active = false, .parent = ui});
    shop = &world.create({.name = "Shope_Canvas", .active = false, .parent = ui});
    multiply_offer = &world.create({.name = "WatchMultiButton", .parent = game_complete});
    no_thanks = &world.create({.name = "nothanks_button", .parent = game_complete});
    offers = &ui->add<WatchAdButtonScript>(WatchAdButtonScriptDesc{.Game_Over_Panel = game_over});
    multiply = &ui->add<Watch2Multiply>(
        Watch2MultiplyDesc{.WatchMultiButton = multiply_offer, .nothanks_button = no_thanks});

    ads_manager = &world.create({.name = "AdsManager"});
    notice = &world.create({.name = "ConnectionErrorPanle", .active = false, .parent = ads_manager});
    notice->add<ConnectionErrorPanle>();
    service = &ads_manager->add<Admob_Banner_Script>(Admob_Banner_ScriptDesc{
        .GameOverCanavas = game_over, .GameCompleteCanavas = game_complete, .GameShopCanavas = shop});
  }
  ~AdsGameTest() override {
    reset_process_state();
    set_log_echo(true);
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) world.frame(k_dt);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds / k_dt + 0.5)); }
  void go_offline() { device.set_reachability_override(NetworkReachability::NotReachable); }
  RecordedAd& newest(std::string_view kind) { return *recording.newest(kind); }
  // The kinds of the ad objects made since `count` had been made, in order.
  std::vector<std::string> made_since(size_t count) const {
    std::vector<std::string> kinds;
    for (size_t i = count; i < recording.made.size(); ++i) kinds.push_back(recording.made[i]->kind);
    return kinds;
  }

  CountingVibrator vibrator;
  MemoryPrefStore prefs;
  Device device{DeviceDesc{.seed = 7, .vibrator = &vibrator}};
  RecordingAdNetwork recording;
  SimulatedAdNetwork sim{{.device = &device}};
  World world;

  GameObject* ui;
  GameObject* game_over;
  GameObject* game_complete;
  GameObject* shop;
  GameObject* multiply_offer;
  GameObject* no_thanks;
  GameObject* ads_manager;
  GameObject* notice;
  WatchAdButtonScript* offers;
  Watch2Multiply* multiply;
  Admob_Banner_Script* service;
};

}  // namespace sky::test
