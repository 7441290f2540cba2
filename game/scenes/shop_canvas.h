#pragma once
// Fills the shop canvas that the boot scene made: a header in the chosen theme's colour, two tabs (balls,
// colours), the ball page (five skins as rolling live previews in the current theme, each with its price
// tag or "USE" button and a marker on the chosen one), the colour page (three themes shown on the chosen
// skin with their trails), the 20-gem video offer with its waiting spinner, and the close button taken
// over from the boot scene. It puts `ShopButtonScript` and `GamShopPanle` on the canvas, the two page
// scripts on their pages, and hands the shop's buttons to the UI root's `WatchAdButtonScript` if it has one.
// Prices are scene data here: skins 60, 90, 120, 200; themes 150, 240.
// Library: sky_scenes.
namespace sky {

class World;
class StartCanvasButtonScript;

inline constexpr int k_ball_prices[4] = {60, 90, 120, 200};
inline constexpr int k_theme_prices[2] = {150, 240};

void fill_shop_canvas(World& world, StartCanvasButtonScript& root);

}  // namespace sky
