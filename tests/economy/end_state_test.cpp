// The end of the game: level 60 won brings the all-levels-complete panel in place of the level-complete
// panel; the reset goes back to level 1 through the boot scene and keeps the balance; the confirmation can
// only stay open at the end.
#include "game/scenes/all_complete_panel.h"
#include "game/ui_root/all_level_complete.h"
#include "rewards_fixture.h"

namespace sky::test {
namespace {

// Adds the start panel, the end panel and the reset confirmation to the UI root of the rewards
// fixture, then lets the real builder wire them.
class EndStateTest : public RewardsTest {
 protected:
  EndStateTest() {
    GameObject& ui = root->game_object();
    start = &object("Start_Panle", true, &ui);
    play = &object("PlayButton", true, start);
    level_label = &object("CurruntLevelText", true, &ui).add<Text>();
    GameObject& end_panel = object("AllCompletePanle", false, &ui);
    GameObject& reset_panel = object("ResetPanle", false, &ui);
    root->Start_Panle = start;
    // The builder also puts AllLevelComplete on the UI root, so the lookup after it works only in
    // this order. The rewards fixture's level-complete panel is handed in as the one to be
    // replaced.
    build_all_complete_panel(world, ui, end_panel, reset_panel,
                             {.start = start, .play = play, .game_complete = panel, .level = level_label});
    end = ui.get<AllLevelComplete>();
    frames(1);
  }

  // Plain pointers to objects the world creates; the constructor fills them in.
  GameObject* start = nullptr;
  GameObject* play = nullptr;
  Text* level_label = nullptr;
  AllLevelComplete* end = nullptr;
};

// win_level stores 61, opens the level-complete panel and runs one frame, and within that frame
// the end check must swap the panels.
TEST_F(EndStateTest, LevelSixtyWonLeadsToTheAllLevelsCompletePanel) {
  EXPECT_FALSE(shown("AllCompletePanle"));
  win_level(60, 9);
  EXPECT_EQ(pref(k_last_played_level), 61);
  EXPECT_FALSE(panel->active_self()) << "the next-level button can never be reached";
  EXPECT_TRUE(shown("AllCompletePanle"));
  EXPECT_FALSE(play->active_self());
  EXPECT_EQ(pref(k_version), 1);
}

TEST_F(EndStateTest, ResetReturnsToLevelOneThroughTheBootSceneAndKeepsTheBalance) {
  set(k_jems_value, 345);
  set(k_ball_02_purchased, 1);
  set(k_game_theme, 2);
  win_level(60, 9);
  // Leaves the boot scene first, so that index 0 later proves a load took place; hiding the start
  // panel likewise makes its return visible.
  world.load_scene(60);
  start->set_active(false);
  press("ResetButton");
  EXPECT_TRUE(shown("ResetPanle"));
  // This frame gives the per-frame check its chance to close the confirmation, as it does before
  // the end of the game.
  frames(1);
  EXPECT_TRUE(shown("ResetPanle")) << "at the end the confirmation stays open";

  press("ResetYesButton");
  // Level, start panel and label change during the click itself; the scene index is read only
  // after a frame.
  EXPECT_EQ(pref(k_last_played_level), 1);
  EXPECT_TRUE(start->active_self());
  EXPECT_EQ(level_label->text, "Level - 01");
  frames(1);
  EXPECT_EQ(world.scene_index(), 0);
  EXPECT_EQ(pref(k_jems_value), 345);
  EXPECT_EQ(pref(k_ball_02_purchased), 1);
  EXPECT_EQ(pref(k_game_theme), 2);
  EXPECT_FALSE(shown("AllCompletePanle"));
  EXPECT_FALSE(shown("ResetPanle"));
  EXPECT_TRUE(play->active_self());
}

// With level 5 stored the confirmation does open, but the next frame closes it and no progress is
// lost.
TEST_F(EndStateTest, BeforeTheEndTheConfirmationClosesAgainAtOnce) {
  set(k_last_played_level, 5);
  end->ResetButton();
  EXPECT_TRUE(shown("ResetPanle"));
  frames(1);
  EXPECT_FALSE(shown("ResetPanle"));
  EXPECT_EQ(pref(k_last_played_level), 5);
}

TEST_F(EndStateTest, ClosingTheConfirmationHidesOnlyIt) {
  set(k_last_played_level, 61);
  // Lets the end check bring up its panel before the buttons are pressed.
  frames(1);
  press("ResetButton");
  press("ResetCloseButton");
  EXPECT_FALSE(shown("ResetPanle"));
  EXPECT_TRUE(shown("AllCompletePanle"));
  EXPECT_EQ(pref(k_last_played_level), 61);
}

// With version 2 stored, even level 61 does not open the end panel.
TEST_F(EndStateTest, OtherVersionSkipsTheCheckAndQuitAsksTheDevice) {
  set(k_version, 2);
  set(k_last_played_level, 61);
  frames(1);
  EXPECT_FALSE(shown("AllCompletePanle"));
  // Switching the UI root off and on enables the component again, which writes version 1 and shows
  // the panel without a frame in between.
  end->game_object().set_active(false);
  end->game_object().set_active(true);
  EXPECT_EQ(pref(k_version), 1) << "written again when enabled";
  EXPECT_TRUE(shown("AllCompletePanle"));
  press("QuitButton");
  EXPECT_TRUE(device.quit_requested());
}

}  // namespace
}  // namespace sky::test
