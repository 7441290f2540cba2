#pragma once
// One purchase in the shop, as both pages make it: the item is stored as owned in the same write that
// owes its price, then a count-down takes the price off the balance a step at a time (each step stored
// with what is still owed, one step a wait) while the page is locked and the tally sound runs, and at the
// end the item is chosen, the sound stops and the page unlocks. A count-down cut short (its page hidden)
// takes the rest at once and ends the same way, so the page never stays locked; a game killed mid-way
// has its next start take the rest.
// It does not check the price against the balance or decide what is for sale (the pages do), and draws
// nothing. Library: sky_shop.
#include <functional>
#include <string_view>

#include "engine/ref.h"
#include "engine/routine.h"
#include "game/gems/gem_balance.h"
#include "game/services/sound_manager.h"

namespace sky {

class World;

// What is bought: its ownership key, where the choice is stored and as what, and how it is paid.
struct ShopItem {
  std::string_view purchased_key;
  std::string_view chosen_key;
  int number;
  ShopPayment payment;
};

class PurchaseCountDown {
 public:
  // `step_seconds` between steps; `lock` hides the page's buttons (true) or shows them again (false).
  PurchaseCountDown(double step_seconds, std::function<void(bool locked)> lock);

  // Stores `item` as owned with its price owed, in one write; `run` takes the price.
  void buy(World& world, ShopItem item);
  // The count-down of the item just bought, for its page to start.
  Routine run(World& world, Ref<SoundManager> sound);
  // The page went away mid count-down: the rest is taken at once and the purchase ends as usual.
  void cut_short(World& world, SoundManager* sound);

 private:
  void finish(World& world, SoundManager* sound);

  double step_seconds_;
  std::function<void(bool)> lock_;
  ShopItem item_{};
  GemCountDown count_down_;
  bool running_ = false;
};

}  // namespace sky
