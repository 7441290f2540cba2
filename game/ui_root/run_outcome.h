#pragma once
// `StartCanvasButtonScript`, on the UI root "UI": the persistent switchboard between the runner and the
// screens. It opens the game-over and level-complete panels when the runner asks, hides the outcome and
// start panels while a run is live, opens the settings panel and the shop, and loads the level to play
// (with a one-second fade from the start button). It names the run flags `isLongDropped` and
// `isLongpath` (state/run_state.h) and clears them when it starts. The shop button also asks the ad
// service for a rewarded video when none is loaded, so the shop's 20-gem offer has one on the way; the ad
// service is looked up on "AdsManager" each frame until found, but only in frames where the level's win
// effect is found too (so not on the start screen, where the shop's own offer asks instead).
// It does not fill the panels (their own components do) and does not own any scene object: the panels are
// set by the boot scene, the win effect is looked up in each level scene.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"
#include "platform/ui/text.h"

namespace sky {

class Admob_Banner_Script;

struct StartCanvasButtonScriptDesc {
  GameObject* Setting_Panle = nullptr;
  GameObject* Shope_Canvas = nullptr;
  GameObject* Game_Over_Panle = nullptr;
  GameObject* Game_Over_Panle2 = nullptr;
  GameObject* Game_Complete_Panle = nullptr;
  GameObject* Game_Complete_Panle2 = nullptr;
  GameObject* Start_Panle = nullptr;
  GameObject* FadeinCanvas = nullptr;
  GameObject* FadeOutCanvas = nullptr;
};

class StartCanvasButtonScript final : public ComponentOf<StartCanvasButtonScript> {
 public:
  static inline Ref<StartCanvasButtonScript> instance{};
  static constexpr bool& isLongDropped = run_state.isLongDropped;
  static constexpr bool& isLongpath = run_state.isLongpath;

  explicit StartCanvasButtonScript(StartCanvasButtonScriptDesc desc = {});

  Ref<GameObject> Setting_Panle;
  Ref<GameObject> Shope_Canvas;
  Ref<GameObject> Game_Over_Panle;
  Ref<GameObject> Game_Over_Panle2;
  Ref<GameObject> Game_Complete_Panle;
  Ref<GameObject> Game_Complete_Panle2;
  Ref<GameObject> Start_Panle;
  Ref<Text> CurruntLevelText;
  Ref<GameObject> WinParticle;
  Ref<GameObject> FadeinCanvas;
  Ref<GameObject> FadeOutCanvas;
  Ref<Admob_Banner_Script> admob_script;

  // Single instance: a later copy removes its own object.
  void awake() override;
  // Clears the two run flags, writes level 1 on a fresh install and shows the level text.
  void start() override;
  // Follows the current level's win effect (child 1 of child 0 of "CamHolder"); once that is found, looks
  // up the ad service while it is still unknown.
  void update() override;

  // Loads the scene whose build index is the stored level number.
  void load_Last_Scene();
  // A run is live: hides the game-over, level-complete and start panels.
  void Game_playing();
  // Opens the game-over panel once (not while the shop is open) and passes the revive turn
  // (revive_turn.h).
  void Game_Over();
  // Opens the level-complete panel and the win effect once (not while the shop is open).
  void Game_Complete();
  // Opens the settings panel.
  void SettinButton();
  // Opens the shop over the outcome panels' covered parts; requests a rewarded video if none is loaded.
  void ShopButton();
  // Fades in, loads the stored level after one second, then shows the fade-out; every press runs its own.
  void Start_Button();

 private:
  Routine WaitAndRun();
};

}  // namespace sky
