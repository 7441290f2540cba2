// The ball and colour pages: buying in count-downs (ownership first, with the price owed in the same
// write, every step stored, remainders kept, a game ended mid-way paying the rest at its next start),
// selecting owned items, markers and price tags, a count-down cut short by a tab switch, and one that
// meets a balance at the bottom of the int range.
#include <array>
#include <climits>

#include "economy_fixture.h"
#include "game/shop/ball_page.h"
#include "game/shop/colour_page.h"

namespace sky::test {
namespace {

// A page of `N` items: its buttons and markers (only the first item's marker shown at first) and the
// price tags of the items after the first, each also written into its slot in the page's description.
template <size_t N>
class ShopPageTest : public EconomyTest {
 protected:
  // The slots point into the page's description, so this has to run before the script is added
  // with that description. An initializer left out of a list would be a null slot and be
  // dereferenced here.
  void add_items(const std::array<GameObject**, N>& button_slots,
                 const std::array<GameObject**, N>& marker_slots,
                 const std::array<GameObject**, N - 1>& tag_slots) {
    for (size_t i = 0; i < N; ++i) {
      *button_slots[i] = button[i] = &object("Button_" + std::to_string(i), true, page);
      *marker_slots[i] = marker[i] = &object("select_" + std::to_string(i), i == 0, page);
    }
    // Slot `i` belongs to item `i + 1`, because the first item has no price. `tag[0]` therefore
    // stays null, and tests may index `tag` only from 1.
    for (size_t i = 0; i + 1 < N; ++i)
      *tag_slots[i] = tag[i + 1] = &object("tag_" + std::to_string(i + 1), true, page);
  }
  // The tests' sign that no count-down is running, since a purchase hides these buttons until it
  // is paid. It reads each object's own flag, so a hidden page does not make it false.
  bool buttons_shown() const {
    bool all = close->active_self();
    for (GameObject* b : button) all = all && b->active_self();
    return all;
  }

  // The derived constructor sets `close` and `page` before it calls `add_items`, which makes the
  // buttons, markers and tags children of `page`.
  GameObject* close = nullptr;
  GameObject* page = nullptr;
  std::array<GameObject*, N> button{};
  std::array<GameObject*, N> marker{};
  std::array<GameObject*, N> tag{};
};

class BallPageTest : public ShopPageTest<5> {
 protected:
  BallPageTest() {
    GameObject& shop = object("Shope_Canvas");
    close = &object("CloseButton", true, &shop);
    page = &object("BallsShop", true, &shop);
    BallsShopScriptDesc desc{.CloseButton = close,
                             .Ball_01_Price = 60,
                             .Ball_02_Price = 90,
                             .Ball_03_Price = 120,
                             .Ball_04_Price = 200};
    add_items(
        {&desc.Button_Default, &desc.Button_01, &desc.Button_02, &desc.Button_03, &desc.Button_04},
        {&desc.select_ball_default, &desc.select_ball_01, &desc.select_ball_02, &desc.select_ball_03,
         &desc.select_ball_04},
        {&desc.ball_01_price_tag, &desc.ball_02_price_tag, &desc.ball_03_price_tag, &desc.ball_04_price_tag});
    shop_script = &page->add<BallsShopScript>(desc);
    frames(1);
  }

  // Calls the handler directly, past the button object, so the result does not depend on whether
  // that button is shown. `at` throws for a skin outside 0 to 4.
  void press(int skin) {
    const std::array<void (BallsShopScript::*)(), 5> handlers = {
        &BallsShopScript::Ball_Default, &BallsShopScript::Ball_01, &BallsShopScript::Ball_02,
        &BallsShopScript::Ball_03, &BallsShopScript::Ball_04};
    (shop_script->*handlers.at(skin))();
  }
  // The index of the one marker shown, -1 for none and 99 for several. With markers 2 and 4 both
  // on, the second find turns 2 into 99, which matches no item.
  int marked() const {
    int found = -1;
    for (int i = 0; i < 5; ++i)
      if (marker[i]->active_self()) found = found == -1 ? i : 99;
    return found;
  }

  BallsShopScript* shop_script = nullptr;
};

// `steps` is the price divided by `gems_per_step`, rounded down. A price of 25 at 2 a step takes
// 12 steps and 24 gems; the odd gem is never charged.
struct PurchaseCase {
  int item;
  int price;
  int gems_per_step;
  int steps;
};

class BallPurchaseTest : public BallPageTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(BallPurchaseTest, OwnsFirstThenPaysStepByStepAndSelectsAtTheEnd) {
  const PurchaseCase c = GetParam();
  const std::array<std::string_view, 5> keys = {"", k_ball_01_purchased, k_ball_02_purchased,
                                                k_ball_03_purchased, k_ball_04_purchased};
  // Member pointers let each case put its own price into the live script. Entry 0 only keeps the
  // index equal to the item number, as the cases start at 1.
  const std::array<int BallsShopScript::*, 5> prices = {
      nullptr, &BallsShopScript::Ball_01_Price, &BallsShopScript::Ball_02_Price,
      &BallsShopScript::Ball_03_Price, &BallsShopScript::Ball_04_Price};
  shop_script->*prices[c.item] = c.price;
  set(k_jems_value, c.price + 7);

  press(c.item);
  // Owned before a single gem is taken, the whole price owed with it; the page locks while it takes them,
  // unless there is nothing to take.
  const int paid_off = c.price + 7 - c.steps * c.gems_per_step;
  EXPECT_EQ(pref(keys[c.item]), 1);
  // The debt counts as negative in this sum. For a price of 90 the balance is still 97, with 90
  // owed, which makes 7; for a price of 25 only the 24 that will be taken are owed, so 32 comes to
  // 8.
  EXPECT_EQ(balance_and_owed(), paid_off);
  EXPECT_EQ(balance_at_next_start(), paid_off) << "a game ended before the first step";
  // A price of 3 at 4 a step gives no steps: the skin is owned and chosen at once, the page never
  // locks and the loop below does not run.
  if (c.steps > 0) {
    EXPECT_EQ(pref(k_jems_value), c.price + 7);
    EXPECT_FALSE(buttons_shown());
    EXPECT_EQ(pref(k_game_texture), 0);
  }

  std::vector<int> seen;
  while (!buttons_shown() && seen.size() < 1000) {
    frames(1);
    seen.push_back(pref(k_jems_value));
    ASSERT_EQ(balance_and_owed(), paid_off) << "step " << seen.size();
    // Tries an end of the game at steps 4, 13, 22 and so on; the cheaper sum is checked at every
    // step.
    if (seen.size() % 9 == 4) {
      ASSERT_EQ(balance_at_next_start(), paid_off) << "ended at step " << seen.size();
    }
  }
  EXPECT_EQ(pref(k_jems_owed), 0);
  // The page has to unlock in the same frame as the last step. Unlocking a frame later would add
  // one more entry to `seen`.
  ASSERT_EQ(static_cast<int>(seen.size()), c.steps) << "one stored step a frame";
  // For the price of 200 this runs 203, 199 and so on down to 7.
  for (int i = 0; i < c.steps; ++i) EXPECT_EQ(seen[i], c.price + 7 - (i + 1) * c.gems_per_step);
  EXPECT_EQ(pref(k_jems_value), c.price + 7 - c.steps * c.gems_per_step);
  EXPECT_EQ(pref(k_game_texture), c.item);
  // Markers and tags follow the stored values in the page's own update, so they are read one frame
  // after the choice.
  frames(1);
  EXPECT_EQ(marked(), c.item);
  EXPECT_FALSE(tag[c.item]->active_self());
  // The step count worked out by `ball_payment` must agree with the number of frames the purchase
  // really took.
  EXPECT_EQ(ball_payment(c.item, c.price).steps, c.steps);
}

// The first four rows use the prices the fixture sets. The others use prices that do not divide
// evenly, down to one smaller than a single step.
INSTANTIATE_TEST_SUITE_P(Skins, BallPurchaseTest,
                         ::testing::Values(PurchaseCase{1, 60, 1, 60}, PurchaseCase{2, 90, 2, 45},
                                           PurchaseCase{3, 120, 2, 60}, PurchaseCase{4, 200, 4, 50},
                                           PurchaseCase{2, 25, 2, 12}, PurchaseCase{3, 25, 2, 12},
                                           PurchaseCase{4, 3, 4, 0}));

// The price itself is enough: 60 buys and leaves 0, while 59 changes neither ownership, balance
// nor tag and does not lock the page.
TEST_F(BallPageTest, ExactBalanceBuysAndOneGemShortDoesNothing) {
  set(k_jems_value, 59);
  press(1);
  frames(3);
  EXPECT_EQ(pref(k_ball_01_purchased), 0);
  EXPECT_EQ(pref(k_jems_value), 59);
  EXPECT_TRUE(tag[1]->active_self());
  EXPECT_TRUE(buttons_shown());

  set(k_jems_value, 60);
  press(1);
  balances_until([&] { return buttons_shown(); });
  EXPECT_EQ(pref(k_jems_value), 0);
  EXPECT_EQ(pref(k_game_texture), 1);
}

TEST_F(BallPageTest, OwnedSkinIsSelectedAtOnceForFree) {
  set(k_ball_03_purchased, 1);
  set(k_jems_value, 500);
  // The choice is checked before any frame has run, so an owned skin must be stored inside the
  // handler itself, not by a count-down.
  press(3);
  EXPECT_EQ(pref(k_game_texture), 3);
  EXPECT_EQ(pref(k_jems_value), 500);
  EXPECT_TRUE(buttons_shown());
  frames(1);
  EXPECT_EQ(marked(), 3);
  press(0);
  frames(1);
  EXPECT_EQ(pref(k_game_texture), 0);
  EXPECT_EQ(marked(), 0);
}

TEST_F(BallPageTest, MarkerStaysOnTheOldSkinUntilTheLastStep) {
  set(k_ball_02_purchased, 1);
  press(2);
  set(k_jems_value, 200);
  press(4);
  // Ten of the 50 steps are done here, so the new skin is owned but not yet chosen, and the marker
  // must still follow the old one.
  frames(10);
  EXPECT_EQ(marked(), 2);
  EXPECT_FALSE(tag[4]->active_self()) << "bought: the tag goes at once";
  balances_until([&] { return buttons_shown(); });
  frames(1);
  EXPECT_EQ(marked(), 4);
}

TEST_F(BallPageTest, UnknownSkinValueAndOddPurchaseValuesChangeNothing) {
  set(k_game_texture, 7);
  // 7 belongs to none of the five skins, so the update leaves the marker where it was, on the
  // default skin.
  frames(2);
  EXPECT_EQ(marked(), 0);
  set(k_ball_01_purchased, 2);
  set(k_jems_value, 500);
  // A stored value of 2 is neither owned nor for sale, so the press neither selects nor charges,
  // although 500 would cover the price.
  press(1);
  frames(2);
  EXPECT_EQ(pref(k_jems_value), 500);
  EXPECT_EQ(pref(k_game_texture), 7);
  EXPECT_TRUE(tag[1]->active_self()) << "only a purchased value of 1 hides the tag";
}

// Each step must subtract from the balance as stored at that moment. After 10 steps 50 are left,
// 20 more make 70, and the remaining 50 steps leave 20; a balance remembered from the start would
// lose the gift.
TEST_F(BallPageTest, GemsAddedDuringTheCountDownStayInTheBalance) {
  set(k_jems_value, 60);
  press(1);
  frames(10);
  set(k_jems_value, pref(k_jems_value) + 20);
  balances_until([&] { return buttons_shown(); });
  EXPECT_EQ(pref(k_jems_value), 20);
}

TEST_F(BallPageTest, ABalanceAtTheBottomMidCountDownStaysThereAndNeverWraps) {
  set(k_jems_value, 200);
  press(4);
  frames(10);
  set(k_jems_value, INT_MIN + 5);  // as a `pref` line or a changed store could leave it
  // The condition is never met, so exactly three frames run. The first step takes 4 from `INT_MIN
  // + 5`; the second would go 3 below the smallest int and stops there, as does the third.
  const std::vector<int> seen = balances_until([] { return false; }, 3);
  EXPECT_EQ(seen, (std::vector<int>{INT_MIN + 1, INT_MIN, INT_MIN}));
  page->set_active(false);
  EXPECT_EQ(pref(k_jems_value), INT_MIN) << "the rest paid at once stops there too";
  EXPECT_EQ(pref(k_game_texture), 4);
}

TEST_F(BallPageTest, HidingThePageMidCountDownPaysTheRestAndUnlocks) {
  set(k_jems_value, 250);
  press(4);
  frames(10);
  // Ten steps have taken 40 of the 200. Hiding the page has to take the other 160 before the call
  // returns, since no frame runs before the checks: 250 ends at 50.
  page->set_active(false);
  EXPECT_EQ(pref(k_jems_value), 50);
  EXPECT_EQ(pref(k_jems_owed), 0);
  EXPECT_EQ(pref(k_game_texture), 4);
  EXPECT_TRUE(close->active_self());
  // Showing the page again must not resume the old count-down, which would take gems for a price
  // already paid.
  page->set_active(true);
  frames(5);
  EXPECT_EQ(pref(k_jems_value), 50) << "the ended count-down takes nothing more";
  EXPECT_TRUE(buttons_shown());
}

class ColorPageTest : public ShopPageTest<3> {
 protected:
  ColorPageTest() {
    close = &object("CloseButton");
    page = &object("ColorsShop");
    ColorShopScriptDesc desc{.CloseButton = close, .theme_01_Price = 150, .theme_02_Price = 240};
    add_items({&desc.Button_default, &desc.Button_01, &desc.Button_02},
              {&desc.select_theme_default, &desc.select_theme_01, &desc.select_theme_02},
              {&desc.theme_01_price_tag, &desc.theme_02_price_tag});
    shop_script = &page->add<ColorShopScript>(desc);
    frames(1);
  }

  ColorShopScript* shop_script = nullptr;
};

// The same course as for the balls, but starting from exactly the price, so whatever is left at
// the end is the undivided remainder alone.
class ThemePurchaseTest : public ColorPageTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(ThemePurchaseTest, OwnsFirstThenPaysStepByStepAndSelectsAtTheEnd) {
  const PurchaseCase c = GetParam();
  (c.item == 1 ? shop_script->theme_01_Price : shop_script->theme_02_Price) = c.price;
  set(k_jems_value, c.price);

  c.item == 1 ? shop_script->Theme_01() : shop_script->Theme_02();
  EXPECT_EQ(pref(c.item == 1 ? k_theme_01_purchased : k_theme_02_purchased), 1);
  EXPECT_EQ(balance_at_next_start(), c.price - c.steps * c.gems_per_step) << "owed with the purchase";
  if (c.steps > 0) {
    EXPECT_EQ(pref(k_jems_value), c.price);
  }

  std::vector<int> seen;
  while (!buttons_shown() && seen.size() < 1000) {
    frames(1);
    seen.push_back(pref(k_jems_value));
    // The purchase is tried against a next start after every step: whichever step the game ends
    // on, the player is left with the same remainder.
    ASSERT_EQ(balance_at_next_start(), c.price - c.steps * c.gems_per_step)
        << "ended at step " << seen.size();
  }
  ASSERT_EQ(static_cast<int>(seen.size()), c.steps);
  for (int i = 0; i < c.steps; ++i) EXPECT_EQ(seen[i], c.price - (i + 1) * c.gems_per_step);
  EXPECT_EQ(pref(k_jems_value), c.price - c.steps * c.gems_per_step) << "the remainder stays";
  EXPECT_EQ(pref(k_game_theme), c.item);
  frames(1);
  EXPECT_TRUE(marker[c.item]->active_self());
  EXPECT_FALSE(marker[0]->active_self());
  EXPECT_FALSE(tag[c.item]->active_self());
}

// 150 at 4 a step leaves 2, 240 at 6 leaves nothing, 30 at 4 leaves 2 and 100 at 6 leaves 4. A
// price of 5 is below one step of 6, so nothing is taken.
INSTANTIATE_TEST_SUITE_P(Themes, ThemePurchaseTest,
                         ::testing::Values(PurchaseCase{1, 150, 4, 37}, PurchaseCase{2, 240, 6, 40},
                                           PurchaseCase{1, 30, 4, 7}, PurchaseCase{2, 100, 6, 16},
                                           PurchaseCase{2, 5, 6, 0}));

TEST_F(ColorPageTest, ShortBalanceIgnoredOwnedThemeSelectedUnknownThemeLeavesMarkers) {
  set(k_jems_value, 149);
  shop_script->Theme_01();
  frames(2);
  EXPECT_EQ(pref(k_theme_01_purchased), 0);
  EXPECT_EQ(pref(k_jems_value), 149);

  set(k_theme_02_purchased, 1);
  // The balance of 149 is below this theme's price of 240, so the selection can only come from its
  // being owned.
  shop_script->Theme_02();
  EXPECT_EQ(pref(k_game_theme), 2);
  EXPECT_EQ(pref(k_jems_value), 149);
  frames(1);
  EXPECT_TRUE(marker[2]->active_self());

  set(k_game_theme, 3);
  // 3 matches no theme, so the marker stays on the last valid choice until `Theme_Default` stores
  // a known value again.
  frames(1);
  EXPECT_TRUE(marker[2]->active_self());
  shop_script->Theme_Default();
  frames(1);
  EXPECT_TRUE(marker[0]->active_self());
  EXPECT_FALSE(marker[2]->active_self());
}

}  // namespace
}  // namespace sky::test
