#pragma once
// `ColorShopScript`, the colour page of the shop: three colour themes, the default one always owned and
// two bought once with gems, exactly as the ball page sells skins but with its own keys, steps of 4 and 6
// gems and a shorter wait, through the same `PurchaseCountDown`: ownership is stored with the price owed
// before the count-down takes the first gem; the theme is selected when it ends. Each frame's late pass
// marks the selected theme and hides bought price tags.
// It does not apply the theme (the appliers follow "game_theme") and never writes the prices its tags show.
// Library: sky_shop.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/services/sound_manager.h"
#include "game/shop/purchase_count_down.h"

namespace sky {

// Seconds between the steps of a theme's count-down.
inline constexpr double k_theme_step_seconds = 0.001;

struct ColorShopScriptDesc {
  GameObject* CloseButton = nullptr;
  GameObject* Button_default = nullptr;
  GameObject* Button_01 = nullptr;
  GameObject* Button_02 = nullptr;
  int theme_01_Price = 0;
  int theme_02_Price = 0;
  GameObject* select_theme_default = nullptr;
  GameObject* select_theme_01 = nullptr;
  GameObject* select_theme_02 = nullptr;
  GameObject* theme_01_price_tag = nullptr;
  GameObject* theme_02_price_tag = nullptr;
};

class ColorShopScript final : public ComponentOf<ColorShopScript> {
 public:
  explicit ColorShopScript(ColorShopScriptDesc desc = {});

  Ref<GameObject> CloseButton;
  Ref<GameObject> Button_default;
  Ref<GameObject> Button_01;
  Ref<GameObject> Button_02;
  int theme_01_Price;
  int theme_02_Price;
  Ref<GameObject> select_theme_default;
  Ref<GameObject> select_theme_01;
  Ref<GameObject> select_theme_02;
  Ref<GameObject> theme_01_price_tag;
  Ref<GameObject> theme_02_price_tag;
  Ref<SoundManager> soundManager;

  // Finds the sound manager.
  void awake() override;
  // Markers and price tags follow the stored choice and purchases.
  void late_update() override;
  // Ends a count-down cut short by hiding the page: the rest is paid at once.
  void on_disable() override;

  // Selects the default theme.
  void Theme_Default();
  // Buy theme N when not owned and affordable, or select it when owned.
  void Theme_01();
  void Theme_02();

 private:
  void buy_or_select(int theme);
  int price_of(int theme) const;
  Routine Wait_Theme_01();
  Routine Wait_Theme_02();
  void hide_buttons(bool hidden);

  PurchaseCountDown count_down_;
};

// Theme 1 or 2 at that price.
ShopPayment theme_payment(int theme, int price);

}  // namespace sky
