/*
 * Checks what a reward pays out and what each video offer does when pressed. The reward tests skip
 * the video: they load a level, end the run, and call the reward method directly, then read the
 * rig, the balls or the gem balance. The offer tests press the buttons against recorded ads and
 * count requests and shows, online and offline. The way a run ended is held in static flags, so a
 * test has to set or assert them between lose() and the reward.
 */
#include <gtest/gtest.h>

#include "tests/game_over/game_over_fixture.h"
#include "tools/levels/level_check.h"

namespace sky::test {
namespace {

// One way for a run to end and where the revive must put the rig. `dropped` chooses between a fall
// and an obstacle hit, and `distance` is how far ahead the rig moves.
struct ReviveCase {
  const char* name;
  bool dropped;
  bool long_path;
  int level;
  float distance;
  // Needed because distances repeat: levels 23, 24 and 31 all move 2.7 after an obstacle, and only
  // the logged line tells which branch ran.
  const char* log_line;
};

// A fall moves the rig 5, or 8 on a long path, whatever the level. An obstacle hit moves it 2.7 up
// to level 46 and 3.5 from 47, and the long-path flag changes nothing there. The obstacle rows sit
// on both sides of each boundary: 23/24, 30/31 and 46/47.
const ReviveCase k_revive_cases[] = {
    {"FallOnLongPath", true, true, 10, 8.0f, "Is Long path"},
    {"Fall", true, false, 10, 5.0f, "Normal Drop"},
    {"FallHighTrack", true, false, 47, 5.0f, "Normal Drop"},
    {"FallOnLongPathHighTrack", true, true, 60, 8.0f, "Is Long path"},
    {"Obstacle23", false, true, 23, 2.7f, "less 24"},
    {"Obstacle24", false, false, 24, 2.7f, "NoLongpath"},
    {"Obstacle30", false, false, 30, 2.7f, "NoLongpath"},
    {"Obstacle31", false, false, 31, 2.7f, "less 46 greter 31"},
    {"Obstacle46", false, true, 46, 2.7f, "less 46 greter 31"},
    {"Obstacle47", false, false, 47, 3.5f, "greter 47"},
};

class RevivePlacementTable : public GameOverTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(RevivePlacementTable, PutsTheBallsBackAndMovesTheRigOn) {
  const ReviveCase& c = GetParam();
  play_level(c.level);
  // Written out here instead of calling rest_height(), so the table also pins the height step
  // between levels 46 and 47.
  const float height = c.level <= 46 ? 0.9f : 10.0f;
  // Taken before the run ends, because the revive keeps the left ball's z and replaces its x and
  // y.
  const float left_z = left().position().z;
  if (c.dropped) {
    left().set_position({-1.0f, -6.0f, left_z});
    // Gravity is switched off on both balls so that finding it on at the end proves the revive
    // restored it.
    for (GameObject* ball : {&left(), &right()}) ball->get<RigidBody>()->set_use_gravity(false);
  } else {
    right().set_active(false);
    left().get<RigidBody>()->set_use_gravity(false);  // an obstacle revive leaves gravity alone
  }
  lose();
  // The test never sets this flag; it has to follow from the left ball's height.
  ASSERT_EQ(GameOverScript::isDropped, c.dropped);
  // Set after lose(), with no frame between it and the reward, so nothing can change it on the
  // way.
  StartCanvasButtonScript::isLongpath = c.long_path;
  // Discards what was logged so far, leaving only the revive's own lines to search.
  take_log_lines();

  offers->UserGetLife();

  EXPECT_TRUE(log_has(c.log_line));
  EXPECT_FLOAT_EQ(rig().position().z, k_rig_z + c.distance);
  const glm::vec3 l = left().position();
  const glm::vec3 r = right().position();
  EXPECT_FLOAT_EQ(l.x, -0.3f);
  EXPECT_FLOAT_EQ(r.x, 0.3f);
  EXPECT_FLOAT_EQ(l.y, height);
  EXPECT_FLOAT_EQ(r.y, height);
  EXPECT_FLOAT_EQ(l.z, left_z + c.distance) << "both take the left ball's z, then ride on with the rig";
  EXPECT_FLOAT_EQ(r.z, l.z);
  EXPECT_TRUE(right().active_self());
  EXPECT_FALSE(GameOverScript::isDropped);
  // True after a fall, where gravity was off and must return; false after an obstacle, where it
  // must stay as it was left.
  EXPECT_EQ(left().get<RigidBody>()->use_gravity(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Rows, RevivePlacementTable, ::testing::ValuesIn(k_revive_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The level checks certify each level by where a revive lands; the game's revive must land there, in
// every level and after every kind of end, or a certified level revives a ball into a block.
TEST_F(GameOverTest, ReviveLandsWhereTheLevelChecksLookInEveryLevel) {
  struct End {
    EndKind kind;
    bool long_path;
  };
  // The fixture registers scenes 1 to 60, so k_level_count has to stay within that range.
  for (int level = 1; level <= k_level_count; ++level) {
    for (const End end :
         {End{EndKind::obstacle, false}, End{EndKind::fall, false}, End{EndKind::fall, true}}) {
      SCOPED_TRACE(testing::Message()
                   << "level " << level << (end.kind == EndKind::fall ? " fall" : " obstacle")
                   << (end.long_path ? " on a long path" : ""));
      // Each kind of end gets a fresh load, so one revive's shift never carries into the next
      // measurement.
      play_level(level);
      // One unit under the fall limit is enough to count as dropped; for an obstacle end the balls
      // stay where they were built.
      if (end.kind == EndKind::fall) left().set_position({-1.0f, k_fall_height - 1.0f, left().position().z});
      lose();
      StartCanvasButtonScript::isLongpath = end.long_path;
      const float rig_z = rig().position().z;

      offers->UserGetLife();

      // The expected distance comes from the level checks' own function, so a change to either
      // side alone fails here.
      EXPECT_FLOAT_EQ(rig().position().z - rig_z, revive_ahead(level, end.kind, end.long_path));
      EXPECT_FLOAT_EQ(left().position().x, -k_revive_x);
      EXPECT_FLOAT_EQ(right().position().x, k_revive_x);
      EXPECT_FLOAT_EQ(left().position().y, rest_height(level));
    }
  }
}

TEST_F(GameOverTest, ReviveHidesThePanelAndWaitsForANewFirstInput) {
  play_level(8);
  // Starts true so that the false at the end is a change, not the value it began with.
  PlayerController::isHandTouched = true;
  lose();
  ASSERT_TRUE(game_over->active_self());
  offers->UserGetLife();
  EXPECT_FALSE(game_over->active_self());
  EXPECT_FALSE(PlayerFollower::isGameOver);
  EXPECT_FALSE(PlayerController::isHandTouched);
}

// Two loads build two rigs. A reference kept from level 8 would leave level 9's rig at 40 instead
// of 42.7.
TEST_F(GameOverTest, ReviveFollowsTheRigOfTheLevelLoadedNow) {
  play_level(8);
  play_level(9);
  lose();
  offers->UserGetLife();
  EXPECT_FLOAT_EQ(rig().position().z, k_rig_z + 2.7f);
}

// Starting from 5 gems, the reward pays 2 at once and 2 on each of the next nine frames. The
// buttons unlock one frame after the last step, not with it.
TEST_F(GameOverTest, TwentyGemsArePaidInTenStepsWithTheShopLocked) {
  GameObject& close = world.create({.name = "ShopCloseButton", .parent = shop});
  GameObject& gems_offer = world.create({.name = "GameShop20diamondButton", .parent = shop});
  offers->GameShopCloseButton = &close.add<Button>();
  offers->GameShop20diamondButton = &gems_offer.add<Button>();
  offers->collectDiamondAnimation = &gems_offer.add<Animator>();
  prefs.set_int(k_jems_value, 5);
  frames(1);

  offers->UserGet20Diamond();
  // Seeded straight after the call, before any frame, so the first entry shows the immediate step:
  // 5 + 2 = 7.
  std::vector<int> balances{prefs.get_int(k_jems_value, 0)};
  // What is not counted yet is owed at every step, so a kill mid-count loses none of the 20.
  const auto balance_and_owed = [&] {
    return prefs.get_int(k_jems_value, 0) + prefs.get_int(k_jems_owed, 0);
  };
  // At this point 7 are counted and 18 still owed.
  EXPECT_EQ(balance_and_owed(), 25);
  EXPECT_FALSE(offers->GameShopCloseButton->interactable);
  EXPECT_EQ(offers->collectDiamondAnimation->get_float("collect"), 1.0f);
  for (int i = 0; i < 9; ++i) {
    frames(1);
    balances.push_back(prefs.get_int(k_jems_value, 0));
    EXPECT_EQ(balance_and_owed(), 25);
    EXPECT_FALSE(offers->GameShopCloseButton->interactable);
  }
  EXPECT_EQ(balances, (std::vector<int>{7, 9, 11, 13, 15, 17, 19, 21, 23, 25}));
  frames(1);
  EXPECT_EQ(prefs.get_int(k_jems_value, 0), 25);
  EXPECT_TRUE(offers->GameShopCloseButton->interactable);
  EXPECT_TRUE(offers->GameShop20diamondButton->interactable);
  EXPECT_EQ(offers->collectDiamondAnimation->get_float("collect"), 0.0f);
}

TEST_F(GameOverTest, ReviveOfferWithAReadyVideoShowsIt) {
  frames(1);
  newest("rewarded").loaded = true;
  // Each request adds an entry, so an unchanged size means the loaded video was used and no new
  // one was asked for.
  const size_t made = recording.made.size();
  offers->WatchButton();
  EXPECT_EQ(newest("rewarded").shows, 1);
  EXPECT_EQ(recording.made.size(), made);
  EXPECT_FALSE(notice->active_self());
}

TEST_F(GameOverTest, ReviveOfferWithAVideoLostBeforeThePressRequestsAndShows) {
  frames(1);
  const size_t made = recording.made.size();
  offers->WatchButton();
  EXPECT_GT(recording.made.size(), made);
  EXPECT_EQ(newest("rewarded").shows, 1) << "the show is passed on; the network answers that it cannot";
}

// Unlike the revive offer, a gem offer without a video does not try to show: it makes exactly one
// request and raises the notice.
TEST_F(GameOverTest, GemOfferConnectedWithoutAVideoShowsTheNoticeAndRequests) {
  frames(1);
  const size_t made = recording.made.size();
  offers->WatchButton20diamond();
  EXPECT_TRUE(notice->active_self());
  EXPECT_EQ(recording.kinds().size(), made + 1);
  EXPECT_EQ(newest("rewarded").shows, 0);
}

// Offline, every video offer shows the connection notice and no video plays.
class OfflineOffers : public GameOverTest, public ::testing::WithParamInterface<int> {};

TEST_P(OfflineOffers, ShowTheNoticeAndPlayNothing) {
  frames(1);
  // With every ad loaded, being offline is the only reason left for not playing one.
  for (const auto& ad : recording.made) ad->loaded = true;
  go_offline();
  switch (GetParam()) {
    case 0:
      offers->WatchButton();
      break;
    case 1:
      offers->WatchButton20diamond();
      break;
    default:
      multiply->WatchMultiplay();
      break;
  }
  EXPECT_TRUE(notice->active_self());
  for (const auto& ad : recording.made) EXPECT_EQ(ad->shows, 0) << ad->kind;
  run_for(2.1);
  EXPECT_FALSE(notice->active_self()) << "the notice hides itself";
}

// These numbers and names must stay in step with the switch in the test, where any value but 0 and
// 1 presses the doubling offer.
INSTANTIATE_TEST_SUITE_P(Offers, OfflineOffers, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "Revive" : info.param == 1 ? "TwentyGems" : "Doubling");
});

}  // namespace
}  // namespace sky::test
