/*
 * Handles the shop's tab and close presses, and keeps its video offer in step with the ad service.
 * The tab handlers set both pages and both labels outright, so the result does not depend on which
 * page was open. Closing reads the run flags to decide what reappears. The offer is refreshed in
 * every late pass once the ad service has been found, with `value` carrying its state from one
 * pass to the next.
 */
#include "game/shop/shop_navigation.h"

#include "game/ad_service/ad_service.h"
#include "game/state/object_names.h"
#include "game/state/run_state.h"
#include "platform/ui/color.h"

namespace sky {
namespace {

constexpr glm::vec4 k_tab_shown = rgba8(255, 255, 255, 255);
constexpr glm::vec4 k_tab_other = rgba8(130, 130, 130, 255);

void show(const Ref<GameObject>& object, bool on) {
  if (object) object->set_active(on);
}

}  // namespace

ShopButtonScript::ShopButtonScript(ShopButtonScriptDesc desc)
    : ShopCanvas(desc.ShopCanvas),
      GameOverCanvas(desc.GameOverCanvas),
      GameComleteCanvas(desc.GameComleteCanvas),
      BallsShop(desc.BallsShop),
      ColorsShop(desc.ColorsShop),
      ballButton(desc.ballButton),
      colorButton(desc.colorButton) {}

void ShopButtonScript::BallsButton() {
  show(BallsShop, true);
  show(ColorsShop, false);
  if (ballButton) ballButton->color = k_tab_shown;
  if (colorButton) colorButton->color = k_tab_other;
}

void ShopButtonScript::ColorsButton() {
  show(BallsShop, false);
  show(ColorsShop, true);
  if (ballButton) ballButton->color = k_tab_other;
  if (colorButton) colorButton->color = k_tab_shown;
}

void ShopButtonScript::CloseButton() {
  // With the canvas gone or already inactive, a press ends here, before it could bring up an
  // outcome panel over a running game.
  if (!ShopCanvas || !ShopCanvas->active_self()) return;
  ShopCanvas->set_active(false);
  // The two flags are tested independently; with neither set, closing only hides the shop.
  if (run_state.isGameComplete) show(GameComleteCanvas, true);
  if (run_state.isGameOver) show(GameOverCanvas, true);
}

GamShopPanle::GamShopPanle(GamShopPanleDesc desc)
    : WatchadButton(desc.WatchadButton), LoadingImage(desc.LoadingImage) {}

void GamShopPanle::awake() {
  admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
  value = 0;
}

void GamShopPanle::on_enable() {
  value = 0;
}

void GamShopPanle::late_update() {
  // The lookup in `awake` can come up empty, so it is retried each pass until it succeeds. The
  // button and spinner are left as they are until the pass after that.
  if (!admob_script) {
    admob_script = world().find_component<Admob_Banner_Script>(k_ads_manager);
    return;
  }
  // Written in the late pass, after anything else this frame (the 20-gem count-up) has touched it.
  follow_rewarded_offer(*admob_script, WatchadButton.get(), LoadingImage.get(), value);
}

}  // namespace sky
