/*
 * Keeps two stored counters, the balance and the gems owed, and moves gems between them. Each
 * change reads the stored value, adds to it and writes it back; changes that belong together share
 * one `set_ints` call. A count-down owes the negative price first, then settles negative steps, so
 * the owed climbs back to 0 as the balance falls.
 */
#include "game/gems/gem_balance.h"

#include <algorithm>
#include <limits>

#include "engine/world.h"
#include "game/state/pref_keys.h"

namespace sky {
namespace {

// Summed in 64 bits, where two ints cannot overflow, then held to the int range.
int held_sum(int value, long long change) {
  return static_cast<int>(std::clamp<long long>(value + change, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void store_balance_plus(World& world, long long change) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs) return;
  prefs->set_int(k_jems_value, held_sum(prefs->get_int(k_jems_value, 0), change));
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
  // Widened before the minus, because the smallest int has no positive counterpart in int.
  store_balance_plus(world, -static_cast<long long>(gems));
}

int owed_gems(World& world) {
  PrefStore* prefs = world.services().prefs;
  return prefs ? prefs->get_int(k_jems_owed, 0) : 0;
}

void owe_gems(World& world, int gems, PrefWrite with) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs) return;
  prefs->set_ints({{k_jems_owed, held_sum(prefs->get_int(k_jems_owed, 0), gems)}, with});
}

void owe_gems(World& world, int gems) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs) return;
  prefs->set_int(k_jems_owed, held_sum(prefs->get_int(k_jems_owed, 0), gems));
}

void settle_gems(World& world, int gems, int settled) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs) return;
  // With 100 in the balance and -20 owed, settling -5 and -5 stores 95 and -15.
  prefs->set_ints(
      {{k_jems_value, held_sum(prefs->get_int(k_jems_value, 0), gems)},
       {k_jems_owed, held_sum(prefs->get_int(k_jems_owed, 0), -static_cast<long long>(settled))}});
}

void settle_owed_gems(World& world) {
  const int owed = owed_gems(world);
  if (owed != 0) settle_gems(world, owed, owed);
}

GemCountDown::GemCountDown(World& world, ShopPayment payment, PrefWrite with) : payment_(payment) {
  // Twenty steps of 5 store -100 as owed; the balance stays as it is until the first step.
  owe_gems(world, -payment.gems(), with);
}

void GemCountDown::pay_step(World& world) {
  // Does not look at `done()`, so the caller must, or a further step is taken off.
  settle_gems(world, -payment_.gems_per_step, -payment_.gems_per_step);
  ++steps_done_;
}

void GemCountDown::pay_rest(World& world) {
  // Also covers a default-made value, whose 0 of 0 steps count as done.
  if (done()) return;
  const int rest = (payment_.steps - steps_done_) * payment_.gems_per_step;
  settle_gems(world, -rest, -rest);
  steps_done_ = payment_.steps;
}

}  // namespace sky
