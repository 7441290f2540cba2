// The boot scene as the game starts it: the scene contract's names and child positions, the four seconds
// of loading, buttons that reach their operations by a real tap, the banner strip kept free, and the start
// screen's environment in the stored level's band.
#include "game/scenes/boot_scene.h"

#include <algorithm>
#include <string>

#include "game/level_file/level_file.h"
#include "game/runner/level_progress.h"
#include "game/scenes/ui_style.h"
#include "game/services/self_hiding_panels.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/run_outcome.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

constexpr glm::ivec2 k_window{540, 960};

class BootSceneTest : public GameUiTest {
 protected:
  explicit BootSceneTest(bool headless = true) : ui(UiDesc{.window_size = k_window, .headless = headless}) {
    world.services().input = &input;
    world.services().ui = &ui;
    world.add_system(input);
    world.add_system(ui);
    world.scenes().add(0, build_boot_scene);
    world.scenes().add(1, [this](World& w) {
      ++level_loads;
      w.create({.name = "Level1"});
    });
    world.load_scene(0);
  }

  // Taps the centre of the first button bound to `op`, as a finger would.
  bool tap(const char* op) {
    const auto target = ui.find_button(op);
    if (!target) return false;
    input.inject_touch_down(1, target->center.x, target->center.y);
    input.inject_touch_up(1);
    // The touch begins in one frame and clicks as it ends in the next; a third lays out what it opened.
    frames(3);
    return true;
  }

  bool shown(const char* name) { return world.find(name) != nullptr; }

  Input input{InputDesc{.screen_width = k_window.x, .screen_height = k_window.y}};
  Ui ui;
  int level_loads = 0;
};

TEST_F(BootSceneTest, HoldsTheNamedObjectsOfTheSceneContract) {
  for (const char* name : {"UI",
                           "Start_Panle",
                           "Setting_Panle",
                           "Shope_Canvas",
                           "Game_Over_Panle",
                           "Game_Over_Panle2",
                           "Game_Complete_Panle",
                           "Game_Complete_Panle2",
                           "FadeinCanvas",
                           "FadeOutCanvas",
                           "AllCompletePanle",
                           "ResetPanle",
                           "ConnectionErrorPanle",
                           "LoadingScreen",
                           "SoundManager",
                           "AdsManager",
                           "Manager",
                           "CurruntLevelText",
                           "LevelTextImage",
                           "PointsCountUI"})
    EXPECT_NE(world.find_any(name), nullptr) << name;

  GameObject& ui_root = *world.find_any("UI");
  EXPECT_FALSE(ui_root.active_self());
  ASSERT_NE(ui_root.get<Level_ProgressScript>(), nullptr);
  EXPECT_TRUE(ui_root.get<Level_ProgressScript>()->progress);
  EXPECT_NE(ui_root.get<Completed_Text_Script>(), nullptr);
  EXPECT_FALSE(world.find_any("SoundManager")->active_self());
  GameObject* notice = world.find("AdsManager")->child(0);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->name(), "ConnectionErrorPanle");
  EXPECT_NE(notice->get<ConnectionErrorPanle>(), nullptr);
  EXPECT_FALSE(notice->active_self());
}

TEST_F(BootSceneTest, AfterFourSecondsTheStartScreenShowsLevelOne) {
  run_for(3.9375);
  EXPECT_FALSE(shown("UI"));
  EXPECT_FALSE(shown("SoundManager"));
  frames(1);
  EXPECT_TRUE(shown("UI"));
  EXPECT_TRUE(shown("SoundManager"));
  EXPECT_FALSE(shown("LoadingScreen"));
  frames(1);
  EXPECT_EQ(pref(k_last_played_level), 1);
  EXPECT_TRUE(shown("Start_Panle"));
  EXPECT_EQ(world.find("CurruntLevelText")->get<Text>()->text, "LEVEL-01");
  EXPECT_FALSE(shown("Game_Over_Panle"));
  EXPECT_FALSE(shown("FadeinCanvas"));
}

TEST_F(BootSceneTest, PlayButtonFadesIntoTheStoredLevel) {
  run_for(4.5);
  ASSERT_TRUE(tap("Start_Button"));
  EXPECT_TRUE(shown("FadeinCanvas"));
  run_for(1.0);
  EXPECT_EQ(level_loads, 1);
  EXPECT_EQ(world.scene_index(), 1);
  EXPECT_TRUE(shown("FadeOutCanvas"));
  EXPECT_TRUE(shown("UI"));
  run_for(0.875);
  EXPECT_FALSE(shown("FadeOutCanvas"));
  EXPECT_FALSE(shown("FadeinCanvas"));
}

TEST_F(BootSceneTest, SettingsOpenToggleAndClose) {
  run_for(4.5);
  ASSERT_TRUE(tap("SettinButton"));
  EXPECT_TRUE(shown("Setting_Panle"));
  EXPECT_TRUE(shown("music_selected"));
  const auto* icon = world.find("music_selectedButtonIcon")->get<Image>();
  ASSERT_NE(icon->sprite.texture, nullptr);
  EXPECT_EQ(icon->sprite.texture, ui_sprite(SpriteKind::music).texture);
  ASSERT_TRUE(tap("MusicButton"));
  EXPECT_EQ(pref(k_game_music), 1);
  frames(1);
  EXPECT_FALSE(shown("music_selected"));
  EXPECT_EQ(icon->sprite.texture, ui_sprite(SpriteKind::music_off).texture)
      << "the off state has its own icon";
  ASSERT_TRUE(tap("SoundUIManager.CloseButton"));
  EXPECT_FALSE(shown("Setting_Panle"));
}

TEST_F(BootSceneTest, ShopOpensOverTheStartScreenAndCloses) {
  run_for(4.5);
  const auto play = ui.find_button("Start_Button");
  ASSERT_TRUE(play);
  ASSERT_TRUE(tap("ShopButton"));
  EXPECT_TRUE(shown("Shope_Canvas"));
  EXPECT_NE(ui.button_at(play->center), play->button);  // the shop covers the start screen
  run_for(0.2);                                         // its fade-in, before its buttons can be read
  ASSERT_TRUE(tap("ShopButtonScript.CloseButton"));
  EXPECT_FALSE(shown("Shope_Canvas"));
}

bool overlap(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The 20-gem offer's parts each have their own room on the button: the video icon, "+20" and the gem
// side by side, and the spinner, while no video is ready, ringing the icon inside the button.
TEST_F(BootSceneTest, TheGemOffersPartsStandApartOnItsButton) {
  run_for(4.5);
  ASSERT_TRUE(tap("ShopButton"));
  run_for(0.2);
  const auto rect = [this](const char* name) {
    GameObject* part = world.find(name);
    EXPECT_NE(part, nullptr) << name;
    return part ? part->get<RectTransform>()->screen_rect() : glm::vec4(0.0f);
  };
  const glm::vec4 button = rect("GameShop20diamondButton");
  const glm::vec4 icon = rect("GameShop20diamondButtonIcon");
  const glm::vec4 label = rect("GameShop20diamondButtonLabel");
  const glm::vec4 gem = rect("GameShop20diamondButtonGem");
  const glm::vec4 spinner = rect("ShopLoadingImage");
  EXPECT_FALSE(overlap(icon, label));
  EXPECT_FALSE(overlap(label, gem)) << "the gem touches the label";
  EXPECT_TRUE(overlap(spinner, icon));
  EXPECT_GE(spinner.x, button.x);
  EXPECT_GE(spinner.y, button.y);
  EXPECT_LE(spinner.x + spinner.z, button.x + button.z);
  EXPECT_LE(spinner.y + spinner.w, button.y + button.w) << "the spinner inside the button";
}

// Closing the settings or the shop is at once for the rules and the automation: the panel is gone, its
// close button cannot be pressed, and the start screen's buttons take the very next tap. Only its look
// lingers, fading over a fifth of a second (seen here by its full-screen backdrop).
struct ClosingCase {
  const char* what;
  const char* open;
  const char* close;
  const char* panel;
  const char* backdrop;
  const char* behind;  // a start screen button under the panel, and what it opens
  const char* behind_opens;
};

// With drawing on, for what the draw list shows (no GL: the list is plain data).
class ClosingTest : public BootSceneTest, public ::testing::WithParamInterface<ClosingCase> {
 protected:
  ClosingTest() : BootSceneTest(false) {}

  // The quads drawing that object's image (its sprite, its colour): their alphas, back to front.
  std::vector<float> alphas_of(const char* name) {
    const Image& image = *world.find_any(name)->get<Image>();
    std::vector<float> alphas;
    for (const UiQuad& quad : ui.draw_list().quads)
      if (quad.texture == image.sprite.texture.get() && glm::vec3(quad.color) == glm::vec3(image.color))
        alphas.push_back(quad.color.a);
    return alphas;
  }
};

TEST_P(ClosingTest, ThePanelClosesAtOnceWhileItsLookFades) {
  const ClosingCase& c = GetParam();
  run_for(4.5);
  ASSERT_TRUE(tap(c.open));
  run_for(0.6);
  const std::vector<float> live = alphas_of(c.backdrop);
  ASSERT_EQ(live.size(), 1u);

  const auto close = ui.find_button(c.close);
  ASSERT_TRUE(close);
  input.inject_touch_down(1, close->center.x, close->center.y);
  frames(1);
  input.inject_touch_up(1);
  frames(1);
  EXPECT_FALSE(shown(c.panel)) << "closed in the frame of the tap";
  EXPECT_FALSE(ui.find_button(c.close));

  const auto behind = ui.find_button(c.behind);
  ASSERT_TRUE(behind);
  input.inject_touch_down(1, behind->center.x, behind->center.y);
  frames(1);
  ASSERT_EQ(alphas_of(c.backdrop).size(), 1u) << "the afterimage, 1/16 s after the close";
  EXPECT_LT(alphas_of(c.backdrop)[0], live[0]);
  input.inject_touch_up(1);
  frames(1);
  EXPECT_TRUE(shown(c.behind_opens)) << "the tap after the close reached the start screen";
  frames(1);
  EXPECT_EQ(alphas_of(c.backdrop).size(), 1u) << "3/16 s after the close";
  frames(1);
  EXPECT_TRUE(alphas_of(c.backdrop).empty()) << "gone 1/4 s after the close";
}

INSTANTIATE_TEST_SUITE_P(
    BootScene, ClosingTest,
    ::testing::Values(ClosingCase{"Settings", "SettinButton", "SoundUIManager.CloseButton", "Setting_Panle",
                                  "Setting_Panle", "ShopButton", "Shope_Canvas"},
                      ClosingCase{"Shop", "ShopButton", "ShopButtonScript.CloseButton", "Shope_Canvas",
                                  "ShopBackground", "SettinButton", "Setting_Panle"}),
    [](const auto& info) { return std::string(info.param.what); });

// The crash or the win plays in the clear first: the outcome panel is open at once for the rules and the
// automation, but shows only after the beat, and the shop handing the card back does not replay it.
TEST_F(BootSceneTest, AnOutcomePanelIsOpenAtOnceAndShowsAfterABeat) {
  struct Case {
    const char* panel;
    const char* entrance;
    void (StartCanvasButtonScript::*open)();
  };
  for (const Case c :
       {Case{"Game_Over_Panle", "GameOverEntrance", &StartCanvasButtonScript::Game_Over},
        Case{"Game_Complete_Panle", "GameCompleteEntrance", &StartCanvasButtonScript::Game_Complete}}) {
    world.load_scene(0);
    run_for(4.5);
    auto* root = world.find_component<StartCanvasButtonScript>("UI");
    ASSERT_NE(root, nullptr);
    root->Game_playing();  // a run under way: the start screen is gone
    (root->*c.open)();
    frames(1);
    ASSERT_TRUE(shown(c.panel)) << c.panel;
    const auto* group = world.find(c.panel)->get<CanvasGroup>();
    const GameObject* entrance = world.find(c.entrance);
    ASSERT_TRUE(group && entrance) << c.panel;
    const auto& look = *group;
    const auto& pop = *entrance->get<RectTransform>();
    run_for(0.5);
    EXPECT_EQ(look.alpha, 0.0f) << c.panel;
    EXPECT_LT(pop.scale.x, 1.0f);
    run_for(0.6);
    EXPECT_EQ(look.alpha, 1.0f) << c.panel;
    EXPECT_EQ(pop.scale, glm::vec2(1.0f));

    ASSERT_TRUE(tap("ShopButton"));
    ASSERT_TRUE(shown("Shope_Canvas"));
    run_for(1.0);
    ASSERT_TRUE(tap("ShopButtonScript.CloseButton"));
    EXPECT_EQ(look.alpha, 1.0f) << c.panel;
    EXPECT_EQ(pop.scale, glm::vec2(1.0f));
  }
}

// Until its card shows, an outcome panel's buttons take no tap: a player still steering when the run ends
// cannot retry or turn down the doubling unseen, the automation's `press` finds nothing, and a finger that
// was down before the card showed never clicks it. Once the card can be read, a tap works.
TEST_F(BootSceneTest, AnOutcomeCardTakesNoTapUntilItShows) {
  struct Case {
    void (StartCanvasButtonScript::*open)();
    const char* button;  // the object
    const char* op;
    const char* answer;  // the object the press shows or hides
    bool answer_shown;
  };
  for (const Case c : {Case{&StartCanvasButtonScript::Game_Over, "Restart_Button",
                            "GameOverScript.Restart_Button", "FadeinCanvas", true},
                       Case{&StartCanvasButtonScript::Game_Complete, "nothanks_button",
                            "Watch2Multiply.NoThanksButton", "nothanks_button", false}}) {
    world.load_scene(0);
    run_for(4.5);
    auto* root = world.find_component<StartCanvasButtonScript>("UI");
    ASSERT_NE(root, nullptr);
    root->Game_playing();
    (root->*c.open)();
    run_for(0.2);
    EXPECT_FALSE(ui.find_button(c.op)) << c.op << " is pressed in the beat";
    const glm::vec2 at = world.find(c.button)->get<RectTransform>()->screen_center();
    input.inject_touch_down(1, at.x, at.y);
    input.inject_touch_up(1);
    frames(3);
    EXPECT_NE(shown(c.answer), c.answer_shown) << c.op << " took a tap before its card showed";

    input.inject_touch_down(2, at.x, at.y);
    run_for(1.0);
    ASSERT_TRUE(ui.find_button(c.op)) << c.op;
    input.inject_touch_up(2);
    frames(3);
    EXPECT_NE(shown(c.answer), c.answer_shown) << c.op << " clicked by a finger down before its card showed";

    ASSERT_TRUE(tap(c.op));
    EXPECT_EQ(shown(c.answer), c.answer_shown) << c.op;
  }
}

TEST_F(BootSceneTest, TheRunsProgressBarIsHiddenOverTheStartScreen) {
  run_for(4.5);
  const auto* bar = world.find("LevelProgress")->get<CanvasGroup>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->alpha, 0.0f);
  world.find_component<StartCanvasButtonScript>("UI")->Game_playing();  // a run closes the start screen
  run_for(0.5);
  EXPECT_EQ(bar->alpha, 1.0f);
}

TEST_F(BootSceneTest, NoButtonSitsInTheBannerStrip) {
  run_for(4.5);
  auto* root = StartCanvasButtonScript::instance.get();
  ASSERT_NE(root, nullptr);
  root->Game_Over();
  root->Game_Complete();
  root->SettinButton();
  frames(1);
  const float strip = 180.0f * canvas_scale(k_window, {1080.0f, 1920.0f});
  int buttons = 0;
  for (GameObject* top : world.roots()) {
    auto visit = [&](auto& self, GameObject& object) -> void {
      if (!object.active_in_hierarchy()) return;
      if (object.get<Button>()) {
        ++buttons;
        const glm::vec4 rect = object.get<RectTransform>()->screen_rect();
        EXPECT_LE(rect.y + rect.w, static_cast<float>(k_window.y) - strip) << object.name();
      }
      for (GameObject* child : object.children()) self(self, *child);
    };
    visit(visit, *top);
  }
  EXPECT_GE(buttons, 10);
}

// In a counted level the gem counter stands in the top corner, apart from the level badge under it.
TEST_F(BootSceneTest, TheGemCounterStandsClearOfTheLevelBadge) {
  prefs.set_int(k_last_played_level, 60);
  run_for(4.5);
  StartCanvasButtonScript::instance->Game_playing();
  world.create({.name = "Points"});  // a counted level's gems
  frames(2);
  GameObject* counter = world.find("PointsCountUI");
  ASSERT_NE(counter, nullptr);
  GameObject* badge_object = world.find("LevelTextImage");
  ASSERT_NE(badge_object, nullptr);
  const glm::vec4 pill = counter->get<RectTransform>()->screen_rect();
  const glm::vec4 badge = badge_object->get<RectTransform>()->screen_rect();
  const float apart_x = std::max(badge.x - (pill.x + pill.z), pill.x - (badge.x + badge.z));
  const float apart_y = std::max(badge.y - (pill.y + pill.w), pill.y - (badge.y + badge.w));
  EXPECT_GE(std::max(apart_x, apart_y), 10.0f * canvas_scale(k_window, {1080.0f, 1920.0f}))
      << "the pill meets the badge";
}

// Behind the start screen stands the environment of the stored level's band, in the look the first level
// of that band wears; above level 60 it stays as it was.
TEST_F(BootSceneTest, StartScreenShowsTheStoredLevelsBandInItsLevelsLook) {
  struct Case {
    int stored;
    const char* shown;
    int look_of;  // the level file whose look it wears
  };
  const Case cases[] = {
      {20, "En_01", 1}, {21, "En_02", 21}, {41, "En_03", 41}, {60, "En_03", 41}, {61, "En_03", 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs.set_int(k_last_played_level, c.stored);
    frames(1);
    for (const char* name : {"En_01", "En_02", "En_03"})
      EXPECT_EQ(shown(name), std::string(name) == c.shown) << name;

    const LevelLoad level =
        load_level_file(std::string(SKYDUO_LEVELS_DIR) + "/" + level_file_name(c.look_of));
    ASSERT_TRUE(level.ok());
    const BandLook& look = level.level->look;
    // The renderer draws through the one camera left active.
    GameObject* camera = world.find("BootCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->parent()->name(), c.shown);
    const CameraSettings& sky = camera->get<Camera>()->settings();
    EXPECT_EQ(sky.sky_top, look.sky_top);
    EXPECT_EQ(sky.sky_bottom, look.sky_bottom);
    EXPECT_EQ(sky.fog_color, look.fog);
    EXPECT_EQ(sky.cloud_color, look.cloud);
    EXPECT_EQ(world.find("BootTrack")->get<MeshRenderer>()->material().base_color, look.track);
    EXPECT_EQ(world.find("BootGem")->get<MeshRenderer>()->material().base_color, look.gem);
    EXPECT_EQ(world.find("BootObstacle")->get<MeshRenderer>()->material().base_color, look.obstacle);
  }
}

// Every praise picture's stars stand centred on the card: their gold, weighed across the picture, has its
// middle in the picture's middle, for one, two and three stars and every band's halo.
TEST(PraisePictures, TheStarsStandCentred) {
  for (int stars = 1; stars <= 3; ++stars)
    for (int band = 1; band <= 3; ++band) {
      const UiTexture& picture = *praise_stars_sprite(stars, band).texture;
      double weight = 0.0, moment = 0.0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const uint8_t* p = &picture.rgba[static_cast<size_t>((y * picture.width + x) * 4)];
          const double gold = std::max(0, p[0] - p[2]);  // red over blue: the stars, not the halo
          weight += gold;
          moment += gold * (x + 0.5);
        }
      ASSERT_GT(weight, 0.0);
      EXPECT_NEAR(moment / weight, picture.width / 2.0, 1.0) << stars << " stars, band " << band;
    }
}

}  // namespace
}  // namespace sky::test
