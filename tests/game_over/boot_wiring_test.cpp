// The boot scene as the game builds it, headless: the game-over screen's content, the ad service on
// "AdsManager" and the offers on "UI" are wired, the revive offer is pressed through the UI, and the
// outcome cards close up round what they show, with or without their offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/scenes/boot_scene.h"
#include "game/state/pref_keys.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "tests/game_over/game_over_fixture.h"

namespace sky::test {
namespace {

class BootWiring : public ::testing::Test {
 protected:
  BootWiring() {
    reset_process_state();
    set_log_echo(false);
    device.set_reachability_override(NetworkReachability::ReachableViaLocalAreaNetwork);
    world.services() = {.prefs = &prefs, .input = &input, .device = &device, .ads = &ads, .ui = &ui};
    world.add_system(input);
    world.add_system(ads);
    world.add_system(ui);
    world.scenes().add(0, build_boot_scene);
    world.load_scene(0);
  }
  ~BootWiring() override {
    reset_process_state();
    set_log_echo(true);
  }
  void run_for(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) world.frame(1.0 / 60.0);
  }
  bool press(std::string_view op) {
    const auto target = ui.find_button(op);
    if (!target) return false;
    input.inject_touch_down(5, target->center.x, target->center.y);
    world.frame(1.0 / 60.0);
    input.inject_touch_up(5);
    world.frame(1.0 / 60.0);
    return true;
  }

  CountingVibrator vibrator;
  MemoryPrefStore prefs;
  Device device{DeviceDesc{.seed = 7, .vibrator = &vibrator}};
  SimulatedAdNetwork ads{{.device = &device}};
  Input input;
  Ui ui{{.window_size = {540, 960}, .headless = true}};
  World world;
};

TEST_F(BootWiring, TheAdServiceAndTheOffersKnowTheirPanels) {
  run_for(4.5);
  auto* service = world.find("AdsManager")->get<Admob_Banner_Script>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->GameOverCanavas.get(), world.find_any("Game_Over_Panle"));
  EXPECT_EQ(service->GameCompleteCanavas.get(), world.find_any("Game_Complete_Panle"));
  EXPECT_EQ(service->GameShopCanavas.get(), world.find_any("Shope_Canvas"));
  EXPECT_TRUE(ads.initialized());

  auto* offers = world.find("UI")->get<WatchAdButtonScript>();
  ASSERT_NE(offers, nullptr);
  EXPECT_EQ(offers->Game_Over_Panel.get(), world.find_any("Game_Over_Panle"));
  EXPECT_TRUE(offers->GameShopCloseButton);
  EXPECT_TRUE(offers->GameShop20diamondButton);
  EXPECT_NE(world.find_any("Game_Over_Panle")->get<GameOverScript>(), nullptr);
}

TEST_F(BootWiring, TheReviveOfferIsPressedThroughTheScreenAndTheVideoRevives) {
  run_for(2.5);
  ads.close();  // the start-up interstitial
  run_for(2.0);
  StartCanvasButtonScript* root = StartCanvasButtonScript::instance.get();
  ASSERT_NE(root, nullptr);
  root->Game_playing();
  prefs.set_int(k_watched_ad, 1);
  PlayerFollower::isGameOver = true;
  root->Game_Over();
  run_for(1.5);

  ASSERT_TRUE(press("WatchAdButtonScript.WatchButton"));
  EXPECT_EQ(ads.showing(), AdShowing::rewarded);
  run_for(k_rewarded_seconds + 0.1);
  ASSERT_TRUE(press("SimulatedAdNetwork.Close_Ad"));
  world.frame(1.0 / 60.0);
  EXPECT_EQ(ads.showing(), AdShowing::none);
  EXPECT_FALSE(world.find_any("Game_Over_Panle")->active_self());
  EXPECT_FALSE(PlayerFollower::isGameOver);
}

TEST_F(BootWiring, OfflineTheOfferStaysDisabledAndTheRetryStillWorks) {
  run_for(2.5);
  ads.close();
  run_for(2.0);
  device.set_reachability_override(NetworkReachability::NotReachable);
  StartCanvasButtonScript* root = StartCanvasButtonScript::instance.get();
  root->Game_playing();
  prefs.set_int(k_watched_ad, 1);
  root->Game_Over();
  run_for(1.5);
  EXPECT_FALSE(ui.find_button("WatchAdButtonScript.WatchButton")) << "not interactable";
  EXPECT_TRUE(world.find("LoadingImage"));
  EXPECT_TRUE(ui.find_button("GameOverScript.Restart_Button"));
  EXPECT_TRUE(ui.find_button("GameOverScript.StartButton"));
}

// A card holds its parts with no empty band between them, or at its top or bottom, taller than the space
// a hint line takes, and every part lies inside it.
void expect_closed_up_round_its_parts(const GameObject& card) {
  const glm::vec4 frame = card.get<RectTransform>()->screen_rect();
  std::vector<glm::vec2> spans;  // top and bottom of each part shown, window pixels
  for (const GameObject* part : card.children())
    if (part->active_self())
      if (auto* rect = part->get<RectTransform>())
        spans.push_back({rect->screen_rect().y, rect->screen_rect().y + rect->screen_rect().w});
  ASSERT_GE(spans.size(), 3u);
  std::sort(spans.begin(), spans.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
  float reached = frame.y;
  float widest_gap = 0.0f;
  for (const glm::vec2 span : spans) {
    widest_gap = std::max(widest_gap, span.x - reached);
    reached = std::max(reached, span.y);
  }
  widest_gap = std::max(widest_gap, frame.y + frame.w - reached);
  const float scale = canvas_scale({540, 960}, {1080.0f, 1920.0f});
  EXPECT_LE(widest_gap, 80.0f * scale);
  EXPECT_LE(reached, frame.y + frame.w) << "every part inside the card";
}

// The first game over of a level load offers a revive, the second does not; either card closes up round
// what it shows.
TEST_F(BootWiring, TheCardClosesUpRoundWhatItShowsWithOrWithoutTheOffer) {
  run_for(2.5);
  ads.close();
  run_for(2.0);
  StartCanvasButtonScript* root = StartCanvasButtonScript::instance.get();
  ASSERT_NE(root, nullptr);
  for (const int watched : {1, 0}) {
    SCOPED_TRACE(watched);
    root->Game_playing();
    prefs.set_int(k_watched_ad, watched);  // flipped as the panel opens: 0 offers the revive, 1 does not
    root->Game_Over();
    run_for(1.0);  // past the card's pop-in
    EXPECT_EQ(world.find("WatchButton") != nullptr, watched == 1);
    GameObject* card = world.find("GameOverCard");
    ASSERT_NE(card, nullptr);
    expect_closed_up_round_its_parts(*card);
  }
}

// The level-complete card closes up round the doubling offer with its "no thanks" and, once they are
// declined, round the next-level button; while the gems count in it already stands at that height, the
// button's row kept for it.
TEST_F(BootWiring, TheLevelCompleteCardClosesUpRoundWhatItShowsOnceTheOfferIsDeclined) {
  run_for(2.5);
  ads.close();
  run_for(2.0);
  StartCanvasButtonScript* root = StartCanvasButtonScript::instance.get();
  ASSERT_NE(root, nullptr);
  root->Game_playing();
  root->Game_Complete();
  run_for(1.0);  // past the card's pop-in
  GameObject* card = world.find("GameCompleteCard");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(world.find("nothanks_button"));
  expect_closed_up_round_its_parts(*card);

  ASSERT_TRUE(press("Watch2Multiply.NoThanksButton"));
  ads.close();  // the interstitial that a decline shows when one is ready
  run_for(0.2);
  ASSERT_FALSE(world.find("nothanks_button"));
  ASSERT_FALSE(world.find("NextButton")) << "the gems still count in";
  const float counting = card->get<RectTransform>()->screen_rect().w;

  for (int second = 0; second < 10 && !world.find("NextButton"); ++second) run_for(1.0);
  ASSERT_TRUE(world.find("NextButton"));
  run_for(0.5);
  expect_closed_up_round_its_parts(*card);
  EXPECT_FLOAT_EQ(card->get<RectTransform>()->screen_rect().w, counting) << "one change, not two";
}

}  // namespace
}  // namespace sky::test
