#pragma once
// `BallsShopScript`, the ball page of the shop: five skins, the default one always owned and four bought
// once with gems. A press on a skin not yet owned buys it when the balance covers the price: ownership is
// stored at once, then a count-down takes the price off the balance step by step (every step stored, the
// buttons and the close button hidden, the tally sound running) and selects the skin at its end. A press
// on an owned skin selects it at once. Each frame's late pass marks the selected skin and hides the price
// tags of bought skins. The count-down is `PurchaseCountDown`'s: ownership and the price owed in one
// write, each step stored with what is still owed, the rest taken at once when the page is hidden.
// It does not draw the skins (the previews and the balls follow "game_texture" themselves) and never writes
// the prices its tags show.
// Library: sky_shop.
#include <array>

#include "engine/ref.h"
#include "engine/world.h"
#include "game/gems/gem_balance.h"
#include "game/services/sound_manager.h"
#include "game/shop/purchase_count_down.h"

namespace sky {

// Seconds between the steps of a skin's count-down.
inline constexpr double k_ball_step_seconds = 0.005;

struct BallsShopScriptDesc {
  GameObject* CloseButton = nullptr;
  GameObject* Button_Default = nullptr;
  GameObject* Button_01 = nullptr;
  GameObject* Button_02 = nullptr;
  GameObject* Button_03 = nullptr;
  GameObject* Button_04 = nullptr;
  int Ball_01_Price = 0;
  int Ball_02_Price = 0;
  int Ball_03_Price = 0;
  int Ball_04_Price = 0;
  GameObject* select_ball_default = nullptr;
  GameObject* select_ball_01 = nullptr;
  GameObject* select_ball_02 = nullptr;
  GameObject* select_ball_03 = nullptr;
  GameObject* select_ball_04 = nullptr;
  GameObject* ball_01_price_tag = nullptr;
  GameObject* ball_02_price_tag = nullptr;
  GameObject* ball_03_price_tag = nullptr;
  GameObject* ball_04_price_tag = nullptr;
};

class BallsShopScript final : public ComponentOf<BallsShopScript> {
 public:
  explicit BallsShopScript(BallsShopScriptDesc desc = {});

  Ref<GameObject> CloseButton;
  Ref<GameObject> Button_Default;
  Ref<GameObject> Button_01;
  Ref<GameObject> Button_02;
  Ref<GameObject> Button_03;
  Ref<GameObject> Button_04;
  int Ball_01_Price;
  int Ball_02_Price;
  int Ball_03_Price;
  int Ball_04_Price;
  Ref<GameObject> select_ball_default;
  Ref<GameObject> select_ball_01;
  Ref<GameObject> select_ball_02;
  Ref<GameObject> select_ball_03;
  Ref<GameObject> select_ball_04;
  Ref<GameObject> ball_01_price_tag;
  Ref<GameObject> ball_02_price_tag;
  Ref<GameObject> ball_03_price_tag;
  Ref<GameObject> ball_04_price_tag;
  Ref<SoundManager> soundManager;

  // Finds the sound manager.
  void awake() override;
  // Markers and price tags follow the stored choice and purchases.
  void late_update() override;
  // Ends a count-down cut short by hiding the page: the rest is paid at once.
  void on_disable() override;

  // Selects the default skin.
  void Ball_Default();
  // Buy skin N when not owned and affordable, or select it when owned.
  void Ball_01();
  void Ball_02();
  void Ball_03();
  void Ball_04();

 private:
  void buy_or_select(int skin);
  int price_of(int skin) const;
  Routine Wait_Ball_01();
  Routine Wait_Ball_02();
  Routine Wait_Ball_03();
  Routine Wait_Ball_04();
  void hide_buttons(bool hidden);

  PurchaseCountDown count_down_;
};

// Skin 1 to 4 at that price.
ShopPayment ball_payment(int skin, int price);

}  // namespace sky
