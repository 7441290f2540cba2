// The UI root as the switchboard between the runner and the screens: first start, the outcome panels,
// the shop's veto, the start button's fade and load, the single-instance rule.
#include "game/ui_root/start_canvas_button_script.h"

#include "game/state/pref_keys.h"
#include "platform/ui/animator.h"
#include "tests/game_ui/fixture.h"

namespace sky::testing {
namespace {

// Tests call bring_up() first, then drive the root's methods directly and read panels, preferences
// and load times. Scene 1 stands for a level, and its builder notes the world time of each load.
class UiRootTest : public GameUiTest {
 protected:
  UiRootTest() {
    world.scenes().add(1, [this](World& w) {
      loads.push_back(w.time());
      w.create({.name = "Level1"});
    });
    // The level text lives outside the UI root and is not passed to it in bring_up(), so it must
    // already exist when the root starts.
    world.create({.name = "CurruntLevelText"}).add<Text>();
  }

  // Reads ui for the parent, so it may be called only after bring_up() has created the root.
  // Panels start hidden unless asked otherwise.
  GameObject& panel(const char* name, bool active = false) {
    return world.create({.name = name, .active = active, .parent = ui});
  }

  // The UI root with its panels, activated as the loading screen does.
  StartCanvasButtonScript& bring_up() {
    // Inactive until every reference is filled in, so the script does not start with missing
    // panels.
    ui = &world.create({.name = "UI", .active = false});
    GameObject& fade_in = panel("FadeinCanvas");
    fade_in.add<Animator>();
    // The start panel and the two "2" parts begin active, so that tests can see them being hidden.
    script = &ui->add<StartCanvasButtonScript>(StartCanvasButtonScriptDesc{
        .Setting_Panle = &panel("Setting_Panle"),
        .Shope_Canvas = &panel("Shope_Canvas"),
        .Game_Over_Panle = &panel("Game_Over_Panle"),
        .Game_Over_Panle2 = &panel("Game_Over_Panle2", true),
        .Game_Complete_Panle = &panel("Game_Complete_Panle"),
        .Game_Complete_Panle2 = &panel("Game_Complete_Panle2", true),
        .Start_Panle = &panel("Start_Panle", true),
        .FadeinCanvas = &fade_in,
        .FadeOutCanvas = &panel("FadeOutCanvas"),
    });
    ui->set_active(true);
    frames(1);
    return *script;
  }

  // An unset or dead reference counts as not shown. Only the object's own flag is read, not its
  // parents'.
  bool shown(const Ref<GameObject>& object) { return object && object->active_self(); }

  GameObject* ui = nullptr;
  StartCanvasButtonScript* script = nullptr;
  std::vector<double> loads;
};

TEST_F(UiRootTest, FirstStartWritesLevelOneAndShowsItsText) {
  // Both flags are raised first, so the checks below show that starting the root clears them.
  StartCanvasButtonScript::isLongDropped = true;
  StartCanvasButtonScript::isLongpath = true;
  bring_up();
  EXPECT_EQ(pref(k_last_played_level), 1);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-01");
  EXPECT_FALSE(StartCanvasButtonScript::isLongDropped);
  EXPECT_FALSE(StartCanvasButtonScript::isLongpath);
}

// A stored level is kept and only formatted, 12 giving "LEVEL-12". Level 1 is written only when
// nothing is stored.
TEST_F(UiRootTest, LaterStartKeepsTheStoredLevel) {
  prefs.set_int(k_last_played_level, 12);
  bring_up();
  EXPECT_EQ(pref(k_last_played_level), 12);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-12");
}

TEST_F(UiRootTest, GameOverOnThreeFramesOpensOnceAndFlipsWatchedAdOnce) {
  auto& root = bring_up();
  prefs.set_int(k_watched_ad, 1);
  for (int i = 0; i < 3; ++i) {
    root.Game_Over();
    frames(1);
  }
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_EQ(pref(k_watched_ad), 0);

  // Closed by a live run and opened again: the offer alternates.
  root.Game_playing();
  // No frame runs between these calls: closing and reopening take effect at once, and the stored 0
  // becomes 1.
  root.Game_Over();
  EXPECT_EQ(pref(k_watched_ad), 1);
}

// The panel still opens on an unexpected value. Only the swap between 0 and 1 is skipped.
TEST_F(UiRootTest, WatchedAdOutsideZeroAndOneIsLeftAlone) {
  auto& root = bring_up();
  prefs.set_int(k_watched_ad, 2);
  root.Game_Over();
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_EQ(pref(k_watched_ad), 2);
}

TEST_F(UiRootTest, OpenShopBlocksBothOutcomePanels) {
  auto& root = bring_up();
  root.ShopButton();
  EXPECT_TRUE(shown(root.Shope_Canvas));
  root.Game_Over();
  root.Game_Complete();
  EXPECT_FALSE(shown(root.Game_Over_Panle));
  EXPECT_FALSE(shown(root.Game_Complete_Panle));
  // The preference was never set, so it reads 0. A blocked Game_Over() must leave it so, as a swap
  // would have made it 1.
  EXPECT_EQ(pref(k_watched_ad), 0);
}

// The outcome panel itself stays open under the shop, and only its inner part is hidden. Both
// parts were active after bring_up(), so the change is visible.
TEST_F(UiRootTest, ShopCoversTheOpenOutcomePanelsPart) {
  auto& root = bring_up();
  root.Game_Over();
  root.ShopButton();
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_FALSE(shown(root.Game_Over_Panle2));
  EXPECT_FALSE(shown(root.Game_Complete_Panle2));
}

TEST_F(UiRootTest, LevelCompleteOpensWithItsWinEffectEvenOverGameOver) {
  auto& root = bring_up();
  GameObject& holder = world.create({.name = "CamHolder"});
  GameObject& camera = world.create({.name = "Main Camera", .parent = &holder});
  // This sibling takes the camera's first child slot, which makes WinEffect the second child.
  world.create({.name = "Other", .parent = &camera});
  GameObject& effect = world.create({.name = "WinEffect", .active = false, .parent = &camera});
  // The root picks up the effect during a frame, so one must pass before Game_Complete() can
  // activate it.
  frames(1);

  root.Game_Over();
  root.Game_Complete();
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_TRUE(shown(root.Game_Complete_Panle));
  EXPECT_TRUE(effect.active_self());
}

TEST_F(UiRootTest, WinEffectKeepsItsLastValueWhenTheCameraHolderIsIncomplete) {
  auto& root = bring_up();
  GameObject& holder = world.create({.name = "CamHolder"});
  GameObject& camera = world.create({.name = "Main Camera", .parent = &holder});
  world.create({.name = "Other", .parent = &camera});
  GameObject& effect = world.create({.name = "WinEffect", .active = false, .parent = &camera});
  frames(1);
  // The later checks about keeping the reference mean nothing unless it was found first, so a
  // failure stops here.
  ASSERT_EQ(root.WinParticle.get(), &effect);

  // With "Other" gone the camera has a single child. The root then keeps the effect it already
  // holds instead of dropping it.
  world.destroy(*camera.child(0));
  frames(1);
  EXPECT_EQ(root.WinParticle.get(), &effect);
  world.destroy(holder);
  frames(1);
  EXPECT_FALSE(root.WinParticle);  // gone with its scene, and nothing new to follow
}

TEST_F(UiRootTest, LiveRunClosesOutcomeAndStartPanels) {
  auto& root = bring_up();
  root.Game_Over();
  root.Game_Complete();
  root.Game_playing();
  EXPECT_FALSE(shown(root.Game_Over_Panle));
  EXPECT_FALSE(shown(root.Game_Complete_Panle));
  EXPECT_FALSE(shown(root.Start_Panle));
}

TEST_F(UiRootTest, SettingsButtonOpensTheSettingsPanel) {
  auto& root = bring_up();
  root.SettinButton();
  // The second press shows that the button only opens: a toggle would have closed the panel again.
  root.SettinButton();
  EXPECT_TRUE(shown(root.Setting_Panle));
}

// Without a stored level, the first start wrote 1, so scene 1 is the one loaded. The press shows
// the fade-in and sets its animator value at once, and the load swaps it for the fade-out and
// resets the value to 0.
TEST_F(UiRootTest, StartButtonFadesAndLoadsTheStoredLevelAfterOneSecond) {
  auto& root = bring_up();
  const double pressed = world.time();
  root.Start_Button();
  EXPECT_TRUE(shown(root.FadeinCanvas));
  EXPECT_EQ(root.FadeinCanvas->get<Animator>()->get_float("isSceneChange"), 1.0f);
  // 15 frames reach 0.9375 s, one short of the load. Steps of 1/16 s add up exactly, so the
  // difference can be compared with 1.0.
  run_for(0.9375);
  EXPECT_TRUE(loads.empty());
  frames(1);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_DOUBLE_EQ(loads[0] - pressed, 1.0);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_TRUE(shown(root.FadeOutCanvas));
  EXPECT_FALSE(shown(root.FadeinCanvas));
  EXPECT_EQ(root.FadeinCanvas->get<Animator>()->get_float("isSceneChange"), 0.0f);
}

// The presses are 0.5 s apart, so the loads come 1.0 s and 1.5 s after the first press. The second
// press neither cancels nor delays the first load, and 2 s in all covers both.
TEST_F(UiRootTest, StartButtonTwiceLoadsTwiceOneSecondAfterEachPress) {
  auto& root = bring_up();
  const double first = world.time();
  root.Start_Button();
  run_for(0.5);
  const double second = world.time();
  root.Start_Button();
  run_for(1.5);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_DOUBLE_EQ(loads[0] - first, 1.0);
  EXPECT_DOUBLE_EQ(loads[1] - second, 1.0);
}

TEST_F(UiRootTest, SecondUiRootRemovesItselfAndTheFirstKeepsItsState) {
  auto& first = bring_up();
  first.Game_Over();
  // Gives the first root state that a normal start would overwrite: starting clears this flag and
  // rewrites the level text. If the duplicate ran any of that before removing itself, the checks
  // below would catch it.
  StartCanvasButtonScript::isLongpath = true;
  world.find("CurruntLevelText")->get<Text>()->text = "LEVEL-07";

  GameObject& copy = world.create({.name = "UI", .active = false});
  copy.add<StartCanvasButtonScript>();
  copy.set_active(true);
  frames(1);

  EXPECT_TRUE(copy.removed());
  EXPECT_EQ(StartCanvasButtonScript::instance.get(), &first);
  EXPECT_EQ(world.find("UI"), ui);
  EXPECT_TRUE(shown(first.Game_Over_Panle));
  EXPECT_TRUE(StartCanvasButtonScript::isLongpath);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-07");
}

TEST_F(UiRootTest, UiRootSurvivesALevelLoad) {
  auto& root = bring_up();
  // Loads the stored level directly, without the start button's one-second wait, so a single frame
  // is enough.
  root.load_Last_Scene();
  frames(1);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_EQ(StartCanvasButtonScript::instance.get(), &root);
  // A child that starts active is looked up, since find() passes over inactive objects. It shows
  // that the panels are carried across along with the root.
  EXPECT_NE(world.find("Game_Over_Panle2"), nullptr);
}

}  // namespace
}  // namespace sky::testing
