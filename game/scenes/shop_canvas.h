#pragma once
// The shop, built whole into the node "Shope_Canvas" that the UI root made: its own canvas that fades in
// and out, a header in the chosen theme's colour, the title, the close button, the gem balance, two tabs
// (balls, colours), the ball page (five skins as rolling live previews in the current theme, each with its
// price tag or "USE" button and a marker on the chosen one), the colour page (three themes shown on the
// chosen skin with their trails), on each page a celebration per item for sale and, under the cards, the
// goal card, and at the bottom, above the banner's strip, the 20-gem video offer with its waiting spinner.
// It puts `ShopButtonScript` and `GamShopPanle` on the canvas and the two page scripts on their pages.
// It does not make the offer's component: the offer's button finds `WatchAdButtonScript` on "UI" when
// pressed, and the UI root hands it the buttons that the count-up locks.
// Prices are scene data here: skins 60, 90, 120, 200; themes 160, 240, each a whole number of its page's
// count-down steps (1, 2, 2, 4 and 4, 6 gems), so the price a tag shows is the price taken.
// Library: sky_scenes.
namespace sky {

class World;
class GameObject;
class Animator;
class Button;
class Text;

inline constexpr int k_ball_prices[4] = {60, 90, 120, 200};
inline constexpr int k_theme_prices[2] = {160, 240};

// What the UI root keeps of the shop.
struct ShopCanvas {
  Text* balance;
  Button* close;      // locked while the offer's gems come in
  Button* offer;      // the 20-gem offer, locked the same way
  Animator* collect;  // the balance's beat while they come in
};

// `ui` is the UI root's object; closing the shop brings back the covered card of the run's outcome,
// `game_over` or `game_complete` ("Game_Over_Panle2", "Game_Complete_Panle2").
ShopCanvas build_shop_canvas(World& world, GameObject& shop, GameObject& ui, GameObject& game_over,
                             GameObject& game_complete);

}  // namespace sky
