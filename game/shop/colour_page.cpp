/*
 * Sells and selects the two paid themes, with the default one free to select. A press reads the
 * ownership key and then either writes the chosen theme or hands the purchase to `count_down_`,
 * whose routine takes the gems and selects the theme at its end. Markers and price tags are not
 * touched by the press; `late_update` derives them from the store.
 */
#include "game/shop/colour_page.h"

#include <array>

#include "game/gems/gem_balance.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

constexpr std::array<std::string_view, 3> k_purchased_keys = {"", k_theme_01_purchased, k_theme_02_purchased};
constexpr std::array<int, 3> k_gems_per_step = {0, 4, 6};

void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->set_active(shown);
}

}  // namespace

ShopPayment theme_payment(int theme, int price) {
  // `theme` must be 1 or 2: slot 0 holds a zero divisor and `at` throws past the table.
  const int per_step = k_gems_per_step.at(static_cast<size_t>(theme));
  // A price of 300 for theme 2 gives 50 steps of 6.
  return {.gems_per_step = per_step, .steps = price / per_step};
}

ColorShopScript::ColorShopScript(ColorShopScriptDesc desc)
    : CloseButton(desc.CloseButton),
      Button_default(desc.Button_default),
      Button_01(desc.Button_01),
      Button_02(desc.Button_02),
      theme_01_Price(desc.theme_01_Price),
      theme_02_Price(desc.theme_02_Price),
      select_theme_default(desc.select_theme_default),
      select_theme_01(desc.select_theme_01),
      select_theme_02(desc.select_theme_02),
      theme_01_price_tag(desc.theme_01_price_tag),
      theme_02_price_tag(desc.theme_02_price_tag),
      count_down_(k_theme_step_seconds, [this](bool locked) { hide_buttons(locked); }) {}

void ColorShopScript::awake() {
  soundManager = world().find_component<SoundManager>(k_sound_manager);
}

void ColorShopScript::Theme_Default() {
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_game_theme, 0);
}

void ColorShopScript::Theme_01() {
  buy_or_select(1);
}
void ColorShopScript::Theme_02() {
  buy_or_select(2);
}

void ColorShopScript::buy_or_select(int theme) {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const std::string_view key = k_purchased_keys[static_cast<size_t>(theme)];
  const int purchased = prefs->get_int(key, 0);
  if (purchased == 0) {
    if (gem_balance(world()) < price_of(theme)) return;
    // `buy` must come before the routine starts, because `run` is told nothing about the purchase
    // itself.
    count_down_.buy(world(), {.purchased_key = key,
                              .chosen_key = k_game_theme,
                              .number = theme,
                              .payment = theme_payment(theme, price_of(theme))});
    start_routine(theme == 1 ? Wait_Theme_01() : Wait_Theme_02());
  } else if (purchased == 1) {
    prefs->set_int(k_game_theme, theme);
  }
}

int ColorShopScript::price_of(int theme) const {
  // Anything other than 1 is priced as theme 2, so callers have to pass 1 or 2.
  return theme == 1 ? theme_01_Price : theme_02_Price;
}

Routine ColorShopScript::Wait_Theme_01() {
  return count_down_.run(world(), soundManager);
}
Routine ColorShopScript::Wait_Theme_02() {
  return count_down_.run(world(), soundManager);
}

void ColorShopScript::on_disable() {
  count_down_.cut_short(world(), soundManager.get());
}

void ColorShopScript::hide_buttons(bool hidden) {
  // The close button is in the list too, so it cannot be used to leave the page while the price is
  // being taken.
  for (const Ref<GameObject>* button : {&CloseButton, &Button_default, &Button_01, &Button_02})
    show(*button, !hidden);
}

void ColorShopScript::late_update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const std::array<Ref<GameObject>*, 3> markers = {&select_theme_default, &select_theme_01, &select_theme_02};
  const int t = prefs->get_int(k_game_theme, 0);
  // A stored number outside 0 to 2 leaves the markers as they were and never reaches the array
  // index.
  if (t >= 0 && t <= 2) {
    const Ref<GameObject>& chosen = *markers[static_cast<size_t>(t)];
    if (chosen && !chosen->active_self())
      for (size_t i = 0; i < markers.size(); ++i) show(*markers[i], static_cast<int>(i) == t);
  }
  const std::array<Ref<GameObject>*, 3> tags = {nullptr, &theme_01_price_tag, &theme_02_price_tag};
  // Starts at 1 because slot 0 is a null pointer that the loop body would dereference.
  for (size_t theme = 1; theme <= 2; ++theme) {
    const Ref<GameObject>& tag = *tags[theme];
    if (prefs->get_int(k_purchased_keys[theme], 0) == 1 && tag && tag->active_self()) tag->set_active(false);
  }
}

}  // namespace sky
