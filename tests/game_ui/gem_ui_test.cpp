// Gem figures on screen: the counter panel of counted levels and the balance labels, in the "00" format.
#include "game/ui_root/gem_counter_ui.h"

#include "game/gems/run_gem_counters.h"
#include "game/state/pref_keys.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

// The script is on the active UI object, while the panel it controls is an inactive child, so it
// can run and open the panel. The pointers give the tests the parts whose state they read.
class GemCounterTest : public GameUiTest {
 protected:
  GemCounterTest() {
    GameObject& ui = world.create({.name = "UI"});
    panel = &world.create({.name = "PointsCountUI", .active = false, .parent = &ui});
    total = &world.create({.name = "TotalText", .parent = panel}).add<Text>();
    collected = &world.create({.name = "CurruntText", .parent = panel}).add<Text>();
    ui.add<PointsUIScript>(
        PointsUIScriptDesc{.PointsCountUI = panel, .TotalText = total, .CurruntText = collected});
  }

  GameObject* panel = nullptr;
  Text* total = nullptr;
  Text* collected = nullptr;
};

TEST_F(GemCounterTest, CountedLevelShowsCollectedAgainstTotal) {
  prefs.set_int(k_last_played_level, 5);
  // An object named "Points" has to exist for the panel to open. The totals come from
  // PointScript's static counters, which the test sets directly.
  world.create({.name = "Points"});
  PointScript::total_points = 37;
  frames(1);
  EXPECT_TRUE(panel->active_self());
  EXPECT_EQ(total->text, "37");
  EXPECT_EQ(collected->text, "00");
  PointScript::collected_coins = 3;
  frames(1);
  EXPECT_EQ(collected->text, "03");
}

TEST_F(GemCounterTest, OtherLevelsHideThePanel) {
  world.create({.name = "Points"});
  // 4 and 6 are the neighbours of a counted level, and 65 shows that being a multiple of five is
  // not enough.
  for (int level : {4, 6, 65}) {
    SCOPED_TRACE(level);
    // Opened by hand before each case, because the panel starts hidden and the check would
    // otherwise pass without the script doing anything.
    panel->set_active(true);
    prefs.set_int(k_last_played_level, level);
    frames(1);
    EXPECT_FALSE(panel->active_self());
  }
}

// No "Points" object is made here, so the script neither opens the panel nor writes the total,
// which keeps its empty starting text.
TEST_F(GemCounterTest, CountedLevelWithoutItsGemParentLeavesThePanelAsItIs) {
  prefs.set_int(k_last_played_level, 10);
  frames(1);
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(total->text, "");
}

TEST_F(GemCounterTest, BalanceLabelsShowTheStoredBalance) {
  std::vector<Text*> labels;
  for (int k = 0; k < 4; ++k) labels.push_back(&world.create({.name = "Balance"}).add<Text>());
  world.create({.name = "UI"})
      .add<Total_Point_Script>(Total_Point_ScriptDesc{.Total_Text = labels[0],
                                                      .Total_Text2 = labels[1],
                                                      .Total_Text3 = labels[2],
                                                      .Total_Text4 = labels[3]});
  // Two digits are a minimum, not a limit: 3 is padded to "03" and 1234 is shown whole. The first
  // element spells out std::pair so that the list's type can be deduced, and the other braces
  // convert to it.
  for (const auto& [balance, shown] : {std::pair{0, "00"}, {3, "03"}, {1234, "1234"}}) {
    prefs.set_int(k_jems_value, balance);
    frames(1);
    for (Text* label : labels) EXPECT_EQ(label->text, shown);
  }
}

}  // namespace
}  // namespace sky::test
