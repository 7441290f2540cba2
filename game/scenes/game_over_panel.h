#pragma once
// The game-over screen's content, put into the boot scene once the UI root and "AdsManager" exist: the
// level label, the revive offer "WatchButton" (the largest button, gold, a video icon that dims and a
// spinner that turns while no video is ready) with its pressable "WatchadButton", the fading "RETRY"
// (`GameOverScript.Restart_Button`) and the instant restart (`GameOverScript.StartButton`), with
// `GameOverScript` on "Game_Over_Panle". It also makes sure "UI" carries `WatchAdButtonScript` and
// "AdsManager" carries `Admob_Banner_Script` (with the three panels and the shipped ad settings), and
// wires the shop's buttons into the 20-gem offer.
// It keeps what the boot scene already placed on the panel (backdrop, card, losing captions, shop button,
// balance) and lays the card out around the offer. Missing objects leave their part out, with a log line.
// Library: sky_scenes.
namespace sky {

class World;

void fill_game_over_panel(World& world);

}  // namespace sky
