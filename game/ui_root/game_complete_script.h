#pragma once
// `GameCompleteScript`, on the level-complete panel: while the panel shows it names the level just won
// (the stored level minus one), shows the run's gems (a run without gems pays 20), keeps the next-level
// button out of sight while the doubling offer is up, keeps the offer's button disabled behind a loading
// spinner until a rewarded video is ready (asking for one at most once per showing), and loads the next
// level behind a one-second fade when the next-level button is pressed.
// It does not count the gems into the balance or double them (`AddCollectedCoins`, `Watch2Multiply`), and
// it shows no interstitial.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sky {

class Admob_Banner_Script;

struct GameCompleteScriptDesc {
  StartCanvasButtonScript* startCanvasButtonScript = nullptr;
  Text* game_complete_level_text = nullptr;
  GameObject* NextButton = nullptr;
  GameObject* nothanks_button = nullptr;
  GameObject* WatchMultiButton = nullptr;
  Text* COllected_Coins_text = nullptr;
  GameObject* FadeinCanvas = nullptr;
  GameObject* FadeOutCanvas = nullptr;
  Animator* DiamondCollectAnimation = nullptr;
  Button* WatchadButton = nullptr;
  GameObject* LoadingImage = nullptr;
};

class GameCompleteScript final : public ComponentOf<GameCompleteScript> {
 public:
  explicit GameCompleteScript(GameCompleteScriptDesc desc = {});

  Ref<StartCanvasButtonScript> startCanvasButtonScript;
  Ref<Text> game_complete_level_text;
  Ref<GameObject> NextButton;
  Ref<GameObject> nothanks_button;
  Ref<GameObject> WatchMultiButton;
  Ref<Text> COllected_Coins_text;
  Ref<GameObject> FadeinCanvas;
  Ref<GameObject> FadeOutCanvas;
  Ref<Animator> DiamondCollectAnimation;
  Ref<Admob_Banner_Script> admob_script;
  Ref<Button> WatchadButton;
  Ref<GameObject> LoadingImage;

  // Finds the ad service.
  void start() override;
  // Arranges the buttons for this showing and turns a run without gems into 20.
  void on_enable() override;
  // Level and gem texts; the next-level button stays hidden while the offer is up.
  void update() override;
  // The offer's button follows the rewarded video's readiness.
  void late_update() override;

  // Fades out and loads the next level one second later.
  void Next_Button();

 private:
  Routine NextLevel();

  int value = 0;  // 1 once this showing has asked for a rewarded video
};

}  // namespace sky
