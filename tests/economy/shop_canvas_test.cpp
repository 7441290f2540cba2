// The shop as built: tabs switch pages and tab colours, closing brings back the covered outcome panel of
// the run, the 20-gem offer follows the video's readiness with one request per showing, and a skin and a
// theme bought through the real buttons count down and then dress the previews.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "game/scenes/shop_canvas.h"
#include "game/shop/shop_navigation.h"
#include "platform/ui/color.h"
#include "rewards_fixture.h"

namespace sky::test {
namespace {

// The numbers that the texts shown under `object` hold, each as it reads.
std::vector<std::string> figures_shown(const GameObject& object) {
  std::vector<std::string> figures;
  if (!object.active_in_hierarchy()) return figures;
  if (const Text* text = object.get<Text>(); text && text->enabled()) {
    std::string figure;
    for (const char c : text->text + " ") {
      if (std::isdigit(static_cast<unsigned char>(c))) {
        figure += c;
      } else if (!figure.empty()) {
        figures.push_back(figure);
        figure.clear();
      }
    }
  }
  for (const GameObject* child : object.children())
    for (std::string& figure : figures_shown(*child)) figures.push_back(std::move(figure));
  return figures;
}

// Adds the built shop canvas and a game-over panel to the rewards fixture, then works the shop
// mostly by pressing its buttons and reading what is shown and stored. The constructor wires the
// two panels into the root before building, since the shop has to bring one of them back when it
// closes. Tests call open() first, and after a change they run a frame before checking what the
// shop refreshes frame by frame. Purchases are followed until the close button returns, which
// marks the end of the count-down.
class ShopCanvasTest : public RewardsTest {
 protected:
  ShopCanvasTest() {
    GameObject& ui = root->game_object();
    over = &object("Game_Over_Panle", false, &ui);
    // Its parent is inactive, so this panel is not active in the hierarchy even when switched on;
    // the tests therefore read active_self().
    over_covered = &object("Game_Over_Panle2", true, over);
    root->Game_Over_Panle = over;
    root->Game_Over_Panle2 = over_covered;
    build_shop_canvas(world, *shop, ui, *over_covered, *root->Game_Complete_Panle2);
    nav = shop->get<ShopButtonScript>();
  }
  void open() {
    shop->set_active(true);
    frames(1);
  }
  // Both pages have a child called Button_02, so a lookup by name alone would be ambiguous; this
  // one searches only the cards of the given page.
  GameObject& on_page(const char* page, const std::string& name) {
    for (GameObject* card : named(page).children())
      if (GameObject* child = card->child_named(name)) return *child;
    ADD_FAILURE() << name << " on " << page;
    // A reference has to be returned even after a miss; the failure is already recorded by then.
    return *shop;
  }

  GameObject* over = nullptr;
  GameObject* over_covered = nullptr;
  ShopButtonScript* nav = nullptr;
};

TEST_F(ShopCanvasTest, TabsSwitchPagesAndLabels) {
  open();
  EXPECT_TRUE(shown("BallsShop"));
  EXPECT_FALSE(shown("ColorsShop"));
  press("ColorsTab");
  EXPECT_FALSE(shown("BallsShop"));
  EXPECT_TRUE(shown("ColorsShop"));
  EXPECT_EQ(to_rgba8(named("ColorsTabText").get<Text>()->color), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(to_rgba8(named("BallsTabText").get<Text>()->color), (std::array<int, 4>{130, 130, 130, 255}));
  press("BallsTab");
  // A second press on the tab that is already open must leave its page open.
  press("BallsTab");
  EXPECT_TRUE(shown("BallsShop"));
  EXPECT_EQ(to_rgba8(named("BallsTabText").get<Text>()->color), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(ShopCanvasTest, ClosingBringsBackTheCoveredPanelOfTheRun) {
  struct Case {
    bool over_flag, complete_flag;
    bool over_back, complete_back;
  };
  for (const Case c :
       {Case{true, false, true, false}, Case{false, true, false, true}, Case{false, false, false, false}}) {
    // The flags are static and outlive an iteration, so both are set for every case, including the
    // one where neither outcome applies and no panel returns.
    PlayerFollower::isGameOver = c.over_flag;
    PlayerFollower::isGameComplete = c.complete_flag;
    // Both panels are switched off so that a panel brought back by the previous case cannot
    // satisfy this one.
    over_covered->set_active(false);
    root->Game_Complete_Panle2->set_active(false);
    open();
    press("ShopCloseButton");
    EXPECT_FALSE(shop->active_self());
    EXPECT_EQ(over_covered->active_self(), c.over_back);
    EXPECT_EQ(root->Game_Complete_Panle2->active_self(), c.complete_back);
  }
  // The last loop pass left the shop closed. With the flag set, a close that still acted would
  // switch the panel on.
  PlayerFollower::isGameOver = true;
  over_covered->set_active(false);
  nav->CloseButton();
  EXPECT_FALSE(over_covered->active_self()) << "a closed shop closes nothing";
}

TEST_F(ShopCanvasTest, GemOfferFollowsTheVideoAndAsksOncePerShowing) {
  connect(false);
  const int before = ads.count("rewarded");
  open();
  frames(3);
  EXPECT_FALSE(button("GameShop20diamondButton").interactable);
  EXPECT_TRUE(shown("ShopLoadingImage"));
  EXPECT_EQ(ads.count("rewarded"), before);

  // The connection arrives while the shop is open: three more frames must produce one request, not
  // three.
  connect(true);
  frames(3);
  EXPECT_EQ(ads.count("rewarded"), before + 1);
  // Hiding and reopening starts a new showing, which may ask once more although the first request
  // is still unanswered.
  shop->set_active(false);
  open();
  frames(3);
  EXPECT_EQ(ads.count("rewarded"), before + 2) << "one more for the new showing";
  ready("rewarded");
  frames(1);
  EXPECT_TRUE(button("GameShop20diamondButton").interactable);
  EXPECT_FALSE(shown("ShopLoadingImage"));
}

TEST_F(ShopCanvasTest, SkinAndThemeBoughtThroughTheButtonsCountDown) {
  set(k_jems_value, 500);
  open();
  on_page("BallsShop", "Button_02").get<Button>()->click();
  EXPECT_EQ(pref(k_ball_02_purchased), 1);
  // Ownership is stored by the press itself, while the first gems leave only in a later frame.
  EXPECT_EQ(pref(k_jems_value), 500);
  EXPECT_FALSE(shown("ShopCloseButton")) << "the shop cannot close mid count-down";
  balances_until([&] { return shown("ShopCloseButton"); });
  // The skin costs 90 of the 500 gems; the theme below takes 240 of the remaining 410 and leaves
  // 170.
  EXPECT_EQ(pref(k_jems_value), 410);
  EXPECT_EQ(pref(k_game_texture), 2);
  frames(1);
  EXPECT_TRUE(on_page("BallsShop", "select_ball_02").active_self());
  EXPECT_FALSE(named("Button_02Price").active_in_hierarchy());

  press("ColorsTab");
  on_page("ColorsShop", "Button_02").get<Button>()->click();
  balances_until([&] { return shown("ShopCloseButton"); });
  EXPECT_EQ(pref(k_jems_value), 170);
  EXPECT_EQ(pref(k_game_theme), 2);
}

// Each of the six items for sale, bought through its button from a balance that covers every price, takes
// off exactly the number its tag shows.
TEST_F(ShopCanvasTest, EveryItemTakesExactlyThePriceItsTagShows) {
  struct Item {
    const char* page;
    const char* button;
  };
  for (const Item item :
       {Item{"BallsShop", "Button_01"}, Item{"BallsShop", "Button_02"}, Item{"BallsShop", "Button_03"},
        Item{"BallsShop", "Button_04"}, Item{"ColorsShop", "Button_01"}, Item{"ColorsShop", "Button_02"}}) {
    set(k_jems_value, 1000);
    open();
    press(std::string(item.page) == "BallsShop" ? "BallsTab" : "ColorsTab");
    GameObject& button = on_page(item.page, item.button);
    GameObject* tag = button.child_named(std::string(item.button) + "Price");
    ASSERT_NE(tag, nullptr) << item.page << " " << item.button;
    const int shown_price = std::stoi(tag->child_named(tag->name() + "Text")->get<Text>()->text);
    button.get<Button>()->click();
    balances_until([&] { return shown("ShopCloseButton"); });
    EXPECT_EQ(1000 - pref(k_jems_value), shown_price) << item.page << " " << item.button;
    shop->set_active(false);
  }
}

// The moment a bought skin is chosen, at the end of its count-down, its card celebrates once: the preview
// pops and settles, the burst flies and goes. A skin already owned, chosen later, gets no celebration.
TEST_F(ShopCanvasTest, ABoughtSkinCelebratesOnceWhenItBecomesThePlayers) {
  set(k_jems_value, 500);
  set(k_ball_03_purchased, 1);
  open();
  GameObject& burst = named("BallPreview_02Burst");
  const auto& preview = *on_page("BallsShop", "BallPreview_02").get<RectTransform>();
  on_page("BallsShop", "Button_02").get<Button>()->click();
  frames(20);
  EXPECT_FALSE(burst.active_self()) << "not while the price is being taken";
  balances_until([&] { return shown("ShopCloseButton"); });
  frames(1);
  EXPECT_TRUE(burst.active_self());
  float largest = preview.scale.x;
  for (int i = 0; i < 20; ++i, frames(1)) largest = std::max(largest, preview.scale.x);
  EXPECT_GT(largest, 1.3f) << "the preview pops";
  frames(60);
  EXPECT_FALSE(burst.active_self());
  EXPECT_FLOAT_EQ(preview.scale.x, 1.0f);

  on_page("BallsShop", "Button_03").get<Button>()->click();
  on_page("BallsShop", "Button_02").get<Button>()->click();
  frames(5);
  EXPECT_FALSE(named("BallPreview_03Burst").active_self()) << "owned before: no celebration";
  EXPECT_FALSE(burst.active_self()) << "once only";
}

// Under the cards each page names the cheapest item still for sale and how far the balance is from it,
// until every item is owned.
TEST_F(ShopCanvasTest, TheGoalCardNamesTheNextItemToSaveForUntilThePageIsComplete) {
  struct Case {
    const char* page;
    std::vector<std::string_view> owned;
    int balance;
    const char* title;
    const char* status;  // nullptr: the progress is hidden
  };
  const Case cases[] = {
      {"BallsShop", {}, 0, "NEXT: STRIPES", "NEED 60"},
      {"BallsShop", {k_ball_01_purchased}, 35, "NEXT: CHECKS", "NEED 55"},
      {"BallsShop", {k_ball_01_purchased, k_ball_02_purchased}, 120, "NEXT: DOTS", "READY TO BUY"},
      {"BallsShop",
       {k_ball_01_purchased, k_ball_02_purchased, k_ball_03_purchased, k_ball_04_purchased},
       0,
       "ALL BALLS COLLECTED",
       nullptr},
      {"ColorsShop", {}, 100, "NEXT: SKY", "NEED 60"},
      {"ColorsShop", {k_theme_01_purchased}, 300, "NEXT: MIDNIGHT", "READY TO BUY"},
      {"ColorsShop", {k_theme_01_purchased, k_theme_02_purchased}, 300, "ALL COLOURS COLLECTED", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (std::string_view key : {k_ball_01_purchased, k_ball_02_purchased, k_ball_03_purchased,
                                 k_ball_04_purchased, k_theme_01_purchased, k_theme_02_purchased})
      set(key, 0);
    for (std::string_view key : c.owned) set(key, 1);
    set(k_jems_value, c.balance);
    open();
    press(std::string(c.page) == "BallsShop" ? "BallsTab" : "ColorsTab");
    frames(1);
    const std::string goal = std::string(c.page) + "Goal";
    EXPECT_EQ(text(goal + "Title"), c.title);
    EXPECT_EQ(shown(goal + "Progress"), c.status != nullptr);
    EXPECT_EQ(shown(goal + "Complete"), c.status == nullptr);
    if (c.status) {
      EXPECT_EQ(text(goal + "Status"), c.status);
    }
    EXPECT_LE(figures_shown(named(goal)).size(), 1u) << "one figure at most, what is missing: never twice";
    shop->set_active(false);
  }
}

// The chosen item's card is tinted under its preview and its name, never over them, and only while it is
// the chosen one (the tint follows the marker a frame later).
TEST_F(ShopCanvasTest, TheChosenItemsTintLiesUnderItsPreviewAndName) {
  open();
  frames(1);
  for (const auto& [card, chosen] : {std::pair{"BallCard_default", true}, std::pair{"BallCard_01", false}}) {
    SCOPED_TRACE(card);
    const auto& parts = named(card).children();
    const auto at = [&](const std::string& name) {
      return std::find_if(parts.begin(), parts.end(), [&](const GameObject* p) { return p->name() == name; });
    };
    const auto wash = at(std::string(card) + "Wash");
    ASSERT_NE(wash, parts.end());
    EXPECT_EQ((*wash)->active_self(), chosen);
    const std::string id = std::string(card).substr(std::string("BallCard_").size());
    const auto preview = at("BallPreview_" + id), name = at("BallName_" + id);
    ASSERT_NE(preview, parts.end());
    ASSERT_NE(name, parts.end());
    EXPECT_LT(wash, preview);
    EXPECT_LT(wash, name);
  }
  set(k_game_texture, 1);
  frames(2);
  EXPECT_FALSE(shown("BallCard_defaultWash"));
  EXPECT_TRUE(shown("BallCard_01Wash"));
}

// A price out of reach is answered: the press buys nothing, and the tag says how many gems are missing
// for a moment; a price in reach says nothing.
TEST_F(ShopCanvasTest, APressOnAPriceOutOfReachSaysHowManyGemsAreMissing) {
  set(k_jems_value, 50);
  open();
  const auto& note = *named("Button_02PriceShort").get<Text>();
  on_page("BallsShop", "Button_02").get<Button>()->click();
  frames(1);
  // The price is 90 and the balance 50, so 40 are missing.
  EXPECT_EQ(note.text, "NEED 40");
  EXPECT_FALSE(named("Button_02PriceText").get<Text>()->enabled()) << "the note stands in the price's place";
  EXPECT_EQ(pref(k_ball_02_purchased), 0);
  EXPECT_EQ(pref(k_jems_value), 50);
  frames(90);
  EXPECT_EQ(note.text, "") << "for a moment only";
  EXPECT_TRUE(named("Button_02PriceText").get<Text>()->enabled());

  set(k_jems_value, 500);
  frames(1);
  EXPECT_EQ(named("Button_01PriceShort").get<Text>()->text, "");
}

}  // namespace
}  // namespace sky::test
