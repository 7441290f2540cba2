/*
 * Turns presses on the ball page into purchases or selections kept in the preference store. A
 * press on a numbered skin goes through `buy_or_select`, which either writes the choice or
 * registers a purchase with `count_down_` and starts a routine to run it. `late_update` takes
 * nothing from the buttons: it reads the stored keys back, so a choice written elsewhere shows
 * too. The count-down calls back into `hide_buttons`, and `on_disable` settles one that is cut
 * off.
 */
#include "game/shop/ball_page.h"

#include "game/gems/gem_balance.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// Indexed by skin number; slot 0 is a filler, since the default skin is selected without an
// ownership check.
constexpr std::array<std::string_view, 5> k_purchased_keys = {"", k_ball_01_purchased, k_ball_02_purchased,
                                                              k_ball_03_purchased, k_ball_04_purchased};
constexpr std::array<int, 5> k_gems_per_step = {0, 1, 2, 2, 4};

void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->set_active(shown);
}

}  // namespace

ShopPayment ball_payment(int skin, int price) {
  // `skin` must be 1 to 4: `at` throws beyond the table, and the 0 in slot 0 would make the next
  // line divide by zero.
  const int per_step = k_gems_per_step.at(static_cast<size_t>(skin));
  // Whole division, so the steps add up to the price when it is a multiple of the step: 200 for
  // skin 4 gives 50 steps of 4.
  return {.gems_per_step = per_step, .steps = price / per_step};
}

BallsShopScript::BallsShopScript(BallsShopScriptDesc desc)
    : CloseButton(desc.CloseButton),
      Button_Default(desc.Button_Default),
      Button_01(desc.Button_01),
      Button_02(desc.Button_02),
      Button_03(desc.Button_03),
      Button_04(desc.Button_04),
      Ball_01_Price(desc.Ball_01_Price),
      Ball_02_Price(desc.Ball_02_Price),
      Ball_03_Price(desc.Ball_03_Price),
      Ball_04_Price(desc.Ball_04_Price),
      select_ball_default(desc.select_ball_default),
      select_ball_01(desc.select_ball_01),
      select_ball_02(desc.select_ball_02),
      select_ball_03(desc.select_ball_03),
      select_ball_04(desc.select_ball_04),
      ball_01_price_tag(desc.ball_01_price_tag),
      ball_02_price_tag(desc.ball_02_price_tag),
      ball_03_price_tag(desc.ball_03_price_tag),
      ball_04_price_tag(desc.ball_04_price_tag),
      count_down_(k_ball_step_seconds, [this](bool locked) { hide_buttons(locked); }) {}

void BallsShopScript::awake() {
  soundManager = world().find_component<SoundManager>(k_sound_manager);
}

void BallsShopScript::Ball_Default() {
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_game_texture, 0);
}

void BallsShopScript::Ball_01() {
  buy_or_select(1);
}
void BallsShopScript::Ball_02() {
  buy_or_select(2);
}
void BallsShopScript::Ball_03() {
  buy_or_select(3);
}
void BallsShopScript::Ball_04() {
  buy_or_select(4);
}

void BallsShopScript::buy_or_select(int skin) {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const std::string_view key = k_purchased_keys[static_cast<size_t>(skin)];
  // 0 means not owned and 1 owned; with any other stored value the press does nothing.
  const int purchased = prefs->get_int(key, 0);
  if (purchased == 0) {
    // A balance equal to the price is enough. The check has to precede `buy`, which already
    // records ownership.
    if (gem_balance(world()) < price_of(skin)) return;
    count_down_.buy(world(), {.purchased_key = key,
                              .chosen_key = k_game_texture,
                              .number = skin,
                              .payment = ball_payment(skin, price_of(skin))});
    switch (skin) {
      case 1:
        start_routine(Wait_Ball_01());
        break;
      case 2:
        start_routine(Wait_Ball_02());
        break;
      case 3:
        start_routine(Wait_Ball_03());
        break;
      default:
        start_routine(Wait_Ball_04());
        break;
    }
  } else if (purchased == 1) {
    prefs->set_int(k_game_texture, skin);
  }
}

Routine BallsShopScript::Wait_Ball_01() {
  return count_down_.run(world(), soundManager);
}
Routine BallsShopScript::Wait_Ball_02() {
  return count_down_.run(world(), soundManager);
}
Routine BallsShopScript::Wait_Ball_03() {
  return count_down_.run(world(), soundManager);
}
Routine BallsShopScript::Wait_Ball_04() {
  return count_down_.run(world(), soundManager);
}

void BallsShopScript::on_disable() {
  // Runs on any hide, with or without a purchase under way, so `cut_short` has to cope with both.
  count_down_.cut_short(world(), soundManager.get());
}

int BallsShopScript::price_of(int skin) const {
  switch (skin) {
    case 1:
      return Ball_01_Price;
    case 2:
      return Ball_02_Price;
    case 3:
      return Ball_03_Price;
    default:
      return Ball_04_Price;
  }
}

void BallsShopScript::hide_buttons(bool hidden) {
  for (const Ref<GameObject>* button :
       {&CloseButton, &Button_Default, &Button_01, &Button_02, &Button_03, &Button_04})
    show(*button, !hidden);
}

void BallsShopScript::late_update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const std::array<Ref<GameObject>*, 5> markers = {&select_ball_default, &select_ball_01, &select_ball_02,
                                                   &select_ball_03, &select_ball_04};
  const int t = prefs->get_int(k_game_texture, 0);
  if (t >= 0 && t <= 4) {
    const Ref<GameObject>& chosen = *markers[static_cast<size_t>(t)];
    // Markers are rewritten just when the chosen one is off: a change from 0 to 2 finds marker 2
    // inactive, turns it on and the others off, and later frames leave them alone.
    if (chosen && !chosen->active_self())
      for (size_t i = 0; i < markers.size(); ++i) show(*markers[i], static_cast<int>(i) == t);
  }
  const std::array<Ref<GameObject>*, 5> tags = {nullptr, &ball_01_price_tag, &ball_02_price_tag,
                                                &ball_03_price_tag, &ball_04_price_tag};
  for (size_t skin = 1; skin <= 4; ++skin) {
    const Ref<GameObject>& tag = *tags[skin];
    // Tags are hidden here but not shown again if a key goes back to 0.
    if (prefs->get_int(k_purchased_keys[skin], 0) == 1 && tag && tag->active_self()) tag->set_active(false);
  }
}

}  // namespace sky
