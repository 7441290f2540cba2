// Boot and transitions: the loading screen's four seconds, the fade-out's 0.8 s, the connection notice's
// 2 s that a second showing does not restart, and the persistent manager.
#include "game/services/loading_screen.h"
#include "game/services/persistent_manager.h"
#include "game/services/self_hiding_panels.h"
#include "game/services/sound_manager.h"
#include "game/ui_root/run_outcome.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

using BootTest = GameUiTest;

// Both targets start inactive, so no instance is registered yet and find() by name returns null
// although the objects exist. That is what lets the same lookups prove absence before four seconds
// and presence after.
TEST_F(BootTest, LoadingScreenBringsUpUiAndSoundAtFourSecondsAndLeavesTheSameFrame) {
  GameObject& ui = world.create({.name = "UI", .active = false});
  ui.add<StartCanvasButtonScript>();
  GameObject& sound = world.create({.name = "SoundManager", .active = false});
  sound.add<SoundManager>();
  world.create({.name = "LoadingScreen"})
      .add<StartLoadingScript>(StartLoadingScriptDesc{.UI = &ui, .SoundManager = &sound});

  // 3.9375 / 0.0625 is 63 frames, and the next frame is the 64th, landing exactly on 4 s.
  run_for(3.9375);
  EXPECT_EQ(world.find("UI"), nullptr);
  EXPECT_EQ(world.find("SoundManager"), nullptr);
  EXPECT_FALSE(StartCanvasButtonScript::instance);
  EXPECT_NE(world.find("LoadingScreen"), nullptr);

  frames(1);  // 4 s
  EXPECT_EQ(world.find("UI"), &ui);
  EXPECT_EQ(world.find("SoundManager"), &sound);
  EXPECT_EQ(world.find("LoadingScreen"), nullptr);
  EXPECT_TRUE(StartCanvasButtonScript::instance);
  EXPECT_TRUE(SoundManager::instance);
}

// With no sound object given, the UI is still activated, but the loading screen does not remove
// itself even a second past its time.
TEST_F(BootTest, LoadingScreenWithoutItsSoundObjectStaysUp) {
  GameObject& ui = world.create({.name = "UI", .active = false});
  world.create({.name = "LoadingScreen"}).add<StartLoadingScript>(StartLoadingScriptDesc{.UI = &ui});
  run_for(5.0);
  EXPECT_TRUE(ui.active_self());
  EXPECT_NE(world.find("LoadingScreen"), nullptr);
}

TEST_F(BootTest, FadeOutHidesItself0Point8SecondsAfterEachShowing) {
  GameObject& fade = world.create({.name = "FadeOutCanvas", .active = false});
  fade.add<FadeOutPanle>();
  // The second round checks that the countdown starts afresh each time the object is activated.
  for (int showing = 0; showing < 2; ++showing) {
    fade.set_active(true);
    run_for(0.75);
    EXPECT_TRUE(fade.active_self());
    // 0.8 is not a multiple of 1/16, so the fixture's step would overshoot to 0.8125. A single
    // 0.05 s frame takes 0.75 to the limit.
    world.frame(0.05);  // 0.8 s
    EXPECT_FALSE(fade.active_self());
  }
}

TEST_F(BootTest, ConnectionNoticeShownTwiceWithinASecondGoesTwoSecondsAfterTheFirst) {
  GameObject& ads = world.create({.name = "AdsManager"});
  GameObject& notice = world.create({.name = "ConnectionErrorPanle", .active = false, .parent = &ads});
  notice.add<ConnectionErrorPanle>();

  notice.set_active(true);
  run_for(0.5);
  notice.set_active(true);
  // 8 frames and then 23 make 1.9375 s since the first showing. Had the second request restarted
  // the countdown, the notice would last until 2.5 s.
  run_for(1.4375);
  EXPECT_TRUE(notice.active_self());
  frames(1);  // 2 s
  EXPECT_FALSE(notice.active_self());
  run_for(2.0);  // the second request does not bring it back
  EXPECT_FALSE(notice.active_self());
}

TEST_F(BootTest, SecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
  world.scenes().add(1, [](World& w) { w.create({.name = "Level"}); });
  GameObject& first = world.create({.name = "Manager"});
  first.add<Manager>();
  GameObject& child = world.create({.name = "Carried", .parent = &first});
  world.load_scene(1);
  frames(1);
  EXPECT_FALSE(first.removed());
  EXPECT_FALSE(child.removed());

  GameObject& copy = world.create({.name = "Manager"});
  copy.add<Manager>();
  // No frame runs after add(), so the duplicate must already be marked as removed when add()
  // returns.
  EXPECT_TRUE(copy.removed());
  EXPECT_EQ(Manager::instance.get(), first.get<Manager>());
}

}  // namespace
}  // namespace sky::test
