// The UI root as the switchboard between the runner and the screens: first start, the outcome panels,
// the shop's veto and its rewarded-video request, the start button's fade and load, the single-instance
// rule.
#include "game/ui_root/run_outcome.h"

#include "game/ad_service/ad_service.h"
#include "game/state/pref_keys.h"
#include "platform/ui/animator.h"
#include "tests/ads/recording_ad_network.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

class UiRootTest : public GameUiTest {
 protected:
  UiRootTest() {
    world.scenes().add(1, [this](World& w) {
      loads.push_back(w.time());
      w.create({.name = "Level1"});
    });
    world.create({.name = "CurruntLevelText"}).add<Text>();
    world.services().ads = &ads;
  }

  GameObject& panel(const char* name, bool active = false) {
    return world.create({.name = name, .active = active, .parent = ui});
  }

  // The UI root with its panels, activated as the loading screen does.
  StartCanvasButtonScript& bring_up() {
    ui = &world.create({.name = "UI", .active = false});
    GameObject& fade_in = panel("FadeinCanvas");
    fade_in.add<Animator>();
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

  bool shown(const Ref<GameObject>& object) { return object && object->active_self(); }

  // A level's camera holder with its win effect where the UI root looks for it; returns the effect.
  GameObject& add_win_effect() {
    GameObject& holder = world.create({.name = "CamHolder"});
    GameObject& camera = world.create({.name = "Main Camera", .parent = &holder});
    world.create({.name = "Other", .parent = &camera});
    return world.create({.name = "WinEffect", .active = false, .parent = &camera});
  }

  test::RecordingAdNetwork ads;

  GameObject* ui = nullptr;
  StartCanvasButtonScript* script = nullptr;
  std::vector<double> loads;
};

TEST_F(UiRootTest, FirstStartWritesLevelOneAndShowsItsText) {
  StartCanvasButtonScript::isLongDropped = true;
  StartCanvasButtonScript::isLongpath = true;
  bring_up();
  EXPECT_EQ(pref(k_last_played_level), 1);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-01");
  EXPECT_FALSE(StartCanvasButtonScript::isLongDropped);
  EXPECT_FALSE(StartCanvasButtonScript::isLongpath);
}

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
  root.Game_Over();
  EXPECT_EQ(pref(k_watched_ad), 1);
}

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
  EXPECT_EQ(pref(k_watched_ad), 0);
}

TEST_F(UiRootTest, ShopCoversTheOpenOutcomePanelsPart) {
  auto& root = bring_up();
  root.Game_Over();
  root.ShopButton();
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_FALSE(shown(root.Game_Over_Panle2));
  EXPECT_FALSE(shown(root.Game_Complete_Panle2));
}

// The shop button opens the shop only when it is closed, but asks for a rewarded video whenever none is
// loaded, and only once the ad service has been found, which happens in frames where the win effect is.
struct ShopCase {
  const char* what;
  bool win_effect;  // a level scene: the per-frame lookup reaches the ad service
  bool shop_open;
  bool loaded;
  int requests;
};

class ShopButtonTest : public UiRootTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopButtonTest, RequestsARewardedVideoWhenNoneIsLoaded) {
  const ShopCase& c = GetParam();
  auto& root = bring_up();
  world.create({.name = "AdsManager"}).add<Admob_Banner_Script>();
  if (c.win_effect) add_win_effect();
  frames(1);
  ASSERT_EQ(ads.count("rewarded"), 1);  // the ad service's own request at start-up
  ads.newest("rewarded")->loaded = c.loaded;
  root.Game_Over();
  if (c.shop_open) root.Shope_Canvas->set_active(true);

  root.ShopButton();
  EXPECT_TRUE(shown(root.Shope_Canvas));
  // An open shop leaves the panels as they were; opening it hides the part it covers.
  EXPECT_EQ(shown(root.Game_Over_Panle2), c.shop_open);
  EXPECT_EQ(ads.count("rewarded") - 1, c.requests);
}

INSTANTIATE_TEST_SUITE_P(UiRoot, ShopButtonTest,
                         ::testing::Values(ShopCase{"ClosedShopNoVideo", true, false, false, 1},
                                           ShopCase{"OpenShopNoVideo", true, true, false, 1},
                                           ShopCase{"VideoLoaded", true, false, true, 0},
                                           ShopCase{"StartScreenAdServiceNotLookedUp", false, false, false,
                                                    0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(UiRootTest, LevelCompleteOpensWithItsWinEffectEvenOverGameOver) {
  auto& root = bring_up();
  GameObject& effect = add_win_effect();
  frames(1);

  root.Game_Over();
  root.Game_Complete();
  EXPECT_TRUE(shown(root.Game_Over_Panle));
  EXPECT_TRUE(shown(root.Game_Complete_Panle));
  EXPECT_TRUE(effect.active_self());
}

TEST_F(UiRootTest, WinEffectKeepsItsLastValueWhenTheCameraHolderIsIncomplete) {
  auto& root = bring_up();
  GameObject& effect = add_win_effect();
  GameObject& camera = *effect.parent();
  GameObject& holder = *camera.parent();
  frames(1);
  ASSERT_EQ(root.WinParticle.get(), &effect);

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
  root.SettinButton();
  EXPECT_TRUE(shown(root.Setting_Panle));
}

TEST_F(UiRootTest, StartButtonFadesAndLoadsTheStoredLevelAfterOneSecond) {
  auto& root = bring_up();
  const double pressed = world.time();
  root.Start_Button();
  EXPECT_TRUE(shown(root.FadeinCanvas));
  EXPECT_EQ(root.FadeinCanvas->get<Animator>()->get_float("isSceneChange"), 1.0f);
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
  StartCanvasButtonScript::isLongpath = true;
  world.find("CurruntLevelText")->get<Text>()->text = "LEVEL-07";

  // A handle, since the removed copy is freed at the end of the frame.
  const Ref<GameObject> copy = &world.create({.name = "UI", .active = false});
  copy->add<StartCanvasButtonScript>();
  copy->set_active(true);
  frames(1);

  EXPECT_FALSE(copy);
  EXPECT_EQ(StartCanvasButtonScript::instance.get(), &first);
  EXPECT_EQ(world.find("UI"), ui);
  EXPECT_TRUE(shown(first.Game_Over_Panle));
  EXPECT_TRUE(StartCanvasButtonScript::isLongpath);
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-07");
}

TEST_F(UiRootTest, UiRootSurvivesALevelLoad) {
  auto& root = bring_up();
  root.load_Last_Scene();
  frames(1);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_EQ(StartCanvasButtonScript::instance.get(), &root);
  EXPECT_NE(world.find("Game_Over_Panle2"), nullptr);
}

}  // namespace
}  // namespace sky::test
