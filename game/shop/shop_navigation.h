#pragma once
// Shop navigation. `ShopButtonScript` switches between the ball and colour pages (the shown page's tab
// label white, the other grey) and closes the shop, bringing back the covered part of the outcome panel
// of the run (level complete and game over, each by its run flag). `GamShopPanle` keeps the 20-gem video
// offer's button interactable only while a rewarded video is ready and connected, with a waiting spinner
// otherwise, and asks for one video at most once per showing of the shop.
// It does not play the video or pay the gems (`WatchAdButtonScript` does, when the reward is routed here).
// Library: sky_shop.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace sky {

class Admob_Banner_Script;

struct ShopButtonScriptDesc {
  GameObject* ShopCanvas = nullptr;
  GameObject* GameOverCanvas = nullptr;
  GameObject* GameComleteCanvas = nullptr;
  GameObject* BallsShop = nullptr;
  GameObject* ColorsShop = nullptr;
  Text* ballButton = nullptr;
  Text* colorButton = nullptr;
};

class ShopButtonScript final : public ComponentOf<ShopButtonScript> {
 public:
  explicit ShopButtonScript(ShopButtonScriptDesc desc = {});

  Ref<GameObject> ShopCanvas;
  Ref<GameObject> GameOverCanvas;
  Ref<GameObject> GameComleteCanvas;
  Ref<GameObject> BallsShop;
  Ref<GameObject> ColorsShop;
  Ref<Text> ballButton;
  Ref<Text> colorButton;

  // Shows the ball page.
  void BallsButton();
  // Shows the colour page.
  void ColorsButton();
  // Leaves the shop for the panel it covered.
  void CloseButton();
};

struct GamShopPanleDesc {
  Button* WatchadButton = nullptr;
  GameObject* LoadingImage = nullptr;
};

class GamShopPanle final : public ComponentOf<GamShopPanle> {
 public:
  explicit GamShopPanle(GamShopPanleDesc desc = {});

  Ref<Admob_Banner_Script> admob_script;
  Ref<Button> WatchadButton;
  Ref<GameObject> LoadingImage;

  // Finds the ad service.
  void awake() override;
  // A new showing may ask for a video again.
  void on_enable() override;
  // The offer's button follows the video's readiness.
  void late_update() override;

 private:
  int value = 0;  // 1 once this showing has asked for a rewarded video
};

}  // namespace sky
