#pragma once
// `GameOverScript`, on the game-over panel "Game_Over_Panle": while the panel is shown it labels the level,
// decides whether the revive offer `WatchButton` is offered at all (not after a no-revive zone, not once a
// revive video has opened in this level load, and only on its turn, every other game over:
// revive_turn.h), keeps the offer's button disabled, dimmed and covered by the loading image until a
// rewarded ad is ready (asking for one rewarded ad and one banner per showing), and records in `isDropped`
// (state/run_state.h) whether the run ended with a ball below the fall height. `StartButton` reloads the
// level at once, `Restart_Button` behind a one-second fade.
// It does not open or close the panel (the UI root and a revive do) and shows no interstitial.
// The panel lives on the persistent UI root: its first-start step runs once per process, its enabling
// step at every game over.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sky {

class StartCanvasButtonScript;
class Admob_Banner_Script;
class SoundManager;

// The offer's icon while no video is ready, and when one is.
inline constexpr int k_offer_dimmed_alpha = 130;
inline constexpr int k_offer_ready_alpha = 255;

struct GameOverScriptDesc {
  StartCanvasButtonScript* startCanvasButtonScript = nullptr;
  Text* game_over_level_text = nullptr;
  GameObject* WatchButton = nullptr;
  GameObject* FadeinCanvas = nullptr;
  GameObject* FadeOutCanvas = nullptr;
  Button* WatchadButton = nullptr;
  GameObject* LoadingImage = nullptr;
  Image* AnimatedImage = nullptr;
};

class GameOverScript final : public ComponentOf<GameOverScript> {
 public:
  static constexpr bool& isDropped = run_state.isDropped;

  explicit GameOverScript(GameOverScriptDesc desc = {});

  Ref<StartCanvasButtonScript> startCanvasButtonScript;
  Ref<Text> game_over_level_text;
  Ref<GameObject> WatchButton;
  Ref<GameObject> FadeinCanvas;
  Ref<GameObject> FadeOutCanvas;
  Ref<Button> WatchadButton;
  Ref<GameObject> LoadingImage;
  Ref<Image> AnimatedImage;

  // Plays the ball-fall sound and allows one more ad request for this showing.
  void on_enable() override;
  // Once per process: clears `isDropped`, finds the ad service and the sound manager.
  void start() override;
  // Level text, the offer's visibility, the fall check.
  void update() override;
  // The offer's readiness, after all per-frame work.
  void late_update() override;

  // Reloads the level at once.
  void StartButton();
  // Reloads the level behind a one-second fade; every press runs its own.
  void Restart_Button();

 private:
  void find_sound_manager();
  void show_offer_unavailable();
  Routine FadeAndReload();

  Ref<GameObject> Player_Left;
  Ref<GameObject> Player_Right;
  Ref<Admob_Banner_Script> admob_script;
  int value = 0;
  Ref<SoundManager> soundManger;
};

}  // namespace sky
