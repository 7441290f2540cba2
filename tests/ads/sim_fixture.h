#pragma once
// A world with the simulated ad network, a device whose reachability the test sets, and the real input
// and UI systems (headless) so the overlay can be tapped. Frames advance platform time by 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "engine/world.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/doubles/counting_vibrator.h"

namespace sky::test {

class SimFixture : public ::testing::Test {
 protected:
  SimFixture() : ui({.window_size = {540, 960}, .headless = true}) {
    device.set_reachability_override(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.services() = {.input = &input, .device = &device, .ads = &ads, .ui = &ui};
    world.add_system(input);
    world.add_system(ads);
    world.add_system(ui);
    set_log_echo(false);
    ads.initialize("test-app");
  }
  ~SimFixture() override { set_log_echo(true); }

  void frame() { world.frame(1.0 / 60.0); }
  void run(double seconds) {
    const double end = world.platform_time() + seconds - 1e-9;
    while (world.platform_time() < end) frame();
  }

  // An ad of that kind whose every event is written into `events` by name as it is delivered.
  std::shared_ptr<Ad> recorded(std::shared_ptr<Ad> ad) {
    const std::pair<AdEvent, const char*> names[] = {{AdEvent::loaded, "loaded"},
                                                     {AdEvent::failed_to_load, "failed_to_load"},
                                                     {AdEvent::opening, "opening"},
                                                     {AdEvent::failed_to_show, "failed_to_show"},
                                                     {AdEvent::earned_reward, "earned"},
                                                     {AdEvent::closed, "closed"},
                                                     {AdEvent::leaving_application, "leaving"}};
    for (const auto& [event, name] : names)
      ad->subscribe(event, [this, name = name] { events.push_back(name); });
    return ad;
  }
  std::shared_ptr<Ad> loaded(std::shared_ptr<Ad> ad) {
    ad->load();
    run(k_ad_load_seconds + 0.05);
    events.clear();
    return ad;
  }
  bool overlay_active(const char* name) {
    const GameObject* object = world.find_any(name);
    return object && object->active_in_hierarchy();
  }

  CountingVibrator vibrator;
  Device device{{.vibrator = &vibrator}};
  SimulatedAdNetwork ads{{.device = &device}};
  Input input;
  Ui ui;
  World world;
  std::vector<std::string> events;
};

}  // namespace sky::test
