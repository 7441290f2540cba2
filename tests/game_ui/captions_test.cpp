// Praise and losing captions: the picture by level band, the random praise with its own picture, one
// losing caption per showing, the crosswise caption colour, and the in-run panel hiding while a run is over.
#include "game/ui_root/losing_captions.h"
#include "game/ui_root/praise_captions.h"

#include <array>

#include "game/runner/player_follower.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/in_run_panel.h"
#include "platform/ui/color.h"
#include "platform/ui/sprite.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

using CaptionTest = GameUiTest;

// Bands are 0 to 20, 21 to 40 and 41 to 60. Above 60 the picture is left as it was, which is why
// the order of the cases matters: 61 after 60 keeps b_03, while 61 after 19 keeps b_01. Reordering
// the rows changes the expected values.
TEST_F(CaptionTest, PraisePictureShowsTheSpriteOfTheStoredLevelsBand) {
  Image& image = world.create({.name = "Picture"}).add<Image>();
  auto& picture = world.create({.name = "Bravo"}).add<Text_Image_Bravo_Script>();
  picture.B_Image = &image;
  // Three different sprite kinds, so that comparing sprites tells the bands apart.
  picture.b_01 = ui_sprite(SpriteKind::check);
  picture.b_02 = ui_sprite(SpriteKind::lock);
  picture.b_03 = ui_sprite(SpriteKind::gem);

  const struct {
    int level;
    const Sprite& expected;
  } cases[] = {{0, picture.b_01},  {20, picture.b_01}, {21, picture.b_02}, {40, picture.b_02},
               {41, picture.b_03}, {60, picture.b_03}, {61, picture.b_03}, {19, picture.b_01},
               {61, picture.b_01}, {99, picture.b_01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    prefs.set_int(k_last_played_level, c.level);
    frames(1);
    EXPECT_TRUE(image.sprite == c.expected);
  }
}

// Four captions and four pictures share their indices, so picture k belongs to string k. The
// pictures start active, so shown_picture() gives -1 until the script has hidden the other three.
class PraiseTest : public CaptionTest {
 protected:
  PraiseTest() {
    Text& caption = world.create({.name = "CompletedText"}).add<Text>();
    std::vector<GameObject*> pictures;
    for (int k = 0; k < 4; ++k) pictures.push_back(&world.create({.name = "Praise"}));
    praise = &world.create({.name = "UI"})
                  .add<Completed_Text_Script>(
                      Completed_Text_ScriptDesc{.c_strings = {"BRAVO!", "COOL!", "GOOD!", "GREAT!"},
                                                .c_images = pictures,
                                                .Completed_Text = &caption});
  }

  // The index of the one picture shown; -1 unless exactly one is.
  int shown_picture() const {
    int shown = -1;
    for (size_t k = 0; k < praise->c_images.size(); ++k)
      if (praise->c_images[k]->active_self()) {
        if (shown >= 0) return -1;
        shown = static_cast<int>(k);
      }
    return shown;
  }

  Completed_Text_Script* praise = nullptr;
};

// UpdateCText() is not called here, so this pins down the starting choice, index 0, rather than a
// random one.
TEST_F(PraiseTest, BeforeAnyWinTheFirstCaptionAndPictureStand) {
  frames(1);
  EXPECT_EQ(praise->Completed_Text->text, "BRAVO!");
  EXPECT_EQ(shown_picture(), 0);
}

TEST_F(PraiseTest, EachWinShowsOneCaptionWithItsOwnPicture) {
  std::vector<bool> seen(4, false);
  // Sixty draws make a missed caption very unlikely: with even odds, the chance that one of the
  // four never appears is about 4 * 0.75^60, or roughly one in eight million.
  for (int win = 0; win < 60; ++win) {
    praise->UpdateCText();
    frames(1);
    const int k = shown_picture();
    // This must stop the test, because k indexes both c_strings and seen below, and -1 would read
    // outside them.
    ASSERT_GE(k, 0);
    EXPECT_EQ(praise->Completed_Text->text, praise->c_strings[k]);
    seen[k] = true;
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST_F(CaptionTest, EachShowingOfTheLosingCaptionsActivatesExactlyOne) {
  GameObject& panel = world.create({.name = "Game_Over_Panle", .active = false});
  std::vector<GameObject*> lines;
  for (int k = 0; k < 3; ++k) lines.push_back(&world.create({.name = "Caption", .parent = &panel}));
  panel.add<LossingTextSelect>(LossingTextSelectDesc{.text = lines});

  std::vector<bool> seen(3, false);
  // Every pass closes the panel and opens it again, so each one makes a new choice. A line left on
  // from an earlier showing would push the count to two. Over 40 even draws, the chance of one of
  // three lines never appearing is about 3 * (2/3)^40.
  for (int showing = 0; showing < 40; ++showing) {
    panel.set_active(true);
    frames(1);
    int active = 0;
    for (int k = 0; k < 3; ++k)
      if (lines[k]->active_self()) {
        ++active;
        seen[k] = true;
      }
    EXPECT_EQ(active, 1);
    panel.set_active(false);
  }
  EXPECT_EQ(seen, std::vector<bool>(3, true));
}

// The palette entry {200, 10, 90, 17} comes out as {200, 90, 10, 255}: red stays, the second and
// third numbers change places, and the fourth is ignored in favour of full opacity. With a single
// entry, the pick cannot vary.
TEST_F(CaptionTest, LosingCaptionColourReadsGreenAndBlueCrosswise) {
  GameObject& caption = world.create({.name = "Caption", .active = false});
  Text& text = caption.add<Text>();
  caption.add<LosingtextColorScript>(LosingtextColorScriptDesc{.textColor = {{200, 10, 90, 17}}});
  // The caption is activated only once its Text and palette are both in place, so the script finds
  // them when it starts.
  caption.set_active(true);
  frames(1);
  EXPECT_EQ(to_rgba8(text.color), (std::array<int, 4>{200, 90, 10, 255}));
}

TEST_F(CaptionTest, EmptyLosingPaletteLeavesTheColour) {
  GameObject& caption = world.create({.name = "Caption", .active = false});
  // A mid-grey start makes any overwrite visible, whether to black or to white.
  Text& text = caption.add<Text>(TextDesc{.color = {0.5f, 0.5f, 0.5f, 1.0f}});
  caption.add<LosingtextColorScript>();
  caption.set_active(true);
  frames(1);
  EXPECT_EQ(text.color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(CaptionTest, InRunPanelHidesWhileTheRunIsOverOrWon) {
  GameObject& panel = world.create({.name = "C_Ui_Panle"});
  // The script sits on a separate object that stays active. On the panel itself, it would be
  // switched off together with the panel and could not bring it back.
  world.create({.name = "UI"}).add<CurruntUIScript>(&panel);
  const struct {
    bool over, complete, shown;
  } cases[] = {{true, false, false},
               {false, false, true},
               {false, true, false},
               {true, true, false},
               {false, false, true}};
  for (const auto& c : cases) {
    PlayerFollower::isGameOver = c.over;
    PlayerFollower::isGameComplete = c.complete;
    frames(1);  // seen in the very next frame
    EXPECT_EQ(panel.active_self(), c.shown) << c.over << c.complete;
  }
}

}  // namespace
}  // namespace sky::test
