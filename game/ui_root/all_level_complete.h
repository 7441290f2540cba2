#pragma once
// The end of the game. `AllLevelComplete` swaps the normal screens for the all-levels-complete panel
// while the stored level is 61 (checked every frame, so the end is caught in the frame it begins, and
// only while "Version" reads 1), and offers quitting, the store page and a reset. `ResetGameCanvas` is
// the reset confirmation: back to level 1 and the boot scene, or just close.
// A reset touches only the stored level: gems, purchases, cosmetics and settings stay.
// The store-page link is a device setting; the device opens it safely (an argument vector, web and
// market links only).
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/text.h"

namespace sky {

struct AllLevelCompleteDesc {
  GameObject* CurruntPanle = nullptr;
  GameObject* AllCompletePanle = nullptr;
  GameObject* GameComplePanle = nullptr;
  GameObject* ResetPanle = nullptr;
};

class AllLevelComplete final : public ComponentOf<AllLevelComplete> {
 public:
  explicit AllLevelComplete(AllLevelCompleteDesc desc = {});

  Ref<GameObject> CurruntPanle;
  Ref<GameObject> AllCompletePanle;
  Ref<GameObject> GameComplePanle;
  Ref<GameObject> ResetPanle;

  // Writes "Version" = 1 and checks for the end.
  void start() override;
  void on_enable() override;
  // Checks for the end.
  void update() override;

  // Quits the game.
  void CloseButton();
  // Opens the reset confirmation.
  void ResetButton();
  // Opens the game's store page.
  void UpgradeButton();

 private:
  void check_end_state();
};

struct ResetGameCanvasDesc {
  GameObject* StartPanle = nullptr;
  Text* CurruntLevelText = nullptr;
};

class ResetGameCanvas final : public ComponentOf<ResetGameCanvas> {
 public:
  explicit ResetGameCanvas(ResetGameCanvasDesc desc = {});

  Ref<GameObject> StartPanle;
  Ref<Text> CurruntLevelText;

  // Back to level 1: the start panel, its level text, and the boot scene.
  void RightButton();
  // Closes the confirmation.
  void CloseButton();
};

}  // namespace sky
