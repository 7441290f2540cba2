/*
 * Keeps the gem balance in the preference store and nowhere else: adding and paying both go
 * through one read, clamp and write. The count-down remembers only how many steps it has paid, so
 * the rest can be taken in one go.
 */
#include "game/gems/gem_balance.h"

#include <algorithm>
#include <limits>

#include "engine/world.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// Summed in 64 bits, where two ints cannot overflow, then held to the int range.
void store_balance_plus(World& world, long long change) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs) return;
  const long long sum = prefs->get_int(k_jems_value, 0) + change;
  const long long held =
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  prefs->set_int(k_jems_value, static_cast<int>(held));
}

}  // namespace

int gem_balance(World& world) {
  PrefStore* prefs = world.services().prefs;
  return prefs ? prefs->get_int(k_jems_value, 0) : 0;
}

void add_gems(World& world, int gems) {
  store_balance_plus(world, gems);
}

void pay_gems(World& world, int gems) {
  // Widened before the minus sign, because the smallest int has no positive counterpart in an int.
  store_balance_plus(world, -static_cast<long long>(gems));
}

void GemCountDown::pay_step(World& world, int gems) {
  pay_gems(world, gems);
  ++steps_done_;
}

void GemCountDown::pay_rest(World& world, ShopPayment payment) {
  if (payment.steps <= steps_done_) return;
  // With 10 steps of 5 gems and 3 already done, this takes 7 * 5 = 35.
  pay_gems(world, (payment.steps - steps_done_) * payment.gems_per_step);
  steps_done_ = payment.steps;
}

}  // namespace sky
