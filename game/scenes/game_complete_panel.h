#pragma once
// Fills the level-complete panel that the boot scene made: the level badge in the theme's colour, the
// praise card laid out around the boot scene's caption and picture, the gems won (pulsing and flying into
// the balance while they count up), the gold doubling offer with its video icon and loading spinner, a
// quieter "no thanks", and the next-level button; and puts the panel's components in place
// (`GameCompleteScript` and `TextWatchMulti` on the panel, `Watch2Multiply` and `AddCollectedCoins` on
// "UI").
// It reads the panels and fades from the UI root's fields, so call it once they are set.
// Library: sky_scenes.
namespace sky {

class World;
class StartCanvasButtonScript;

void fill_game_complete_panel(World& world, StartCanvasButtonScript& root);

}  // namespace sky
