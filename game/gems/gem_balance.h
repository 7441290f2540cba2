#pragma once
// The player's gem balance ("jems_value"): reading it, adding gems to it and taking a price off it, every
// change stored at once; and the gems owed ("jems_owed"), which keep a count that runs over many frames
// whole across a killed game. What a won level earns, or a purchase costs, is owed in the same write that
// raises the level or marks the item owned; each step of its count then moves gems between the owed and
// the balance in one write, and the next start settles what a kill left owed. The balance the player sees
// steps exactly as it would without the owed.
// A sum that would pass the largest int stays at 2,147,483,647 (and a payment below the smallest stays at
// the smallest), so a full balance never wraps negative; below that every change is exact.
// It does not decide amounts, prices or pace (the count-ups, gifts and shops do) and never refuses a
// payment: the shops check the price first. Without a preference store the balance reads 0 and nothing
// is written. Library: sky_gems.
#include "platform/prefs/pref_store.h"

namespace sky {

class World;

// A level won without picking up a single gem still pays this much.
inline constexpr int k_won_level_minimum_gems = 20;

// The stored balance, 0 when there is none or no store.
int gem_balance(World& world);
// Adds `gems` to the balance, stopping at the largest int.
void add_gems(World& world, int gems);
// Takes `gems` off the balance, stopping at the smallest int.
void pay_gems(World& world, int gems);

// The gems owed to the balance (negative: owed by it), 0 when none or no store.
int owed_gems(World& world);
// Owes the balance `gems` more (negative: a price to take off it), storing `with` in the same write.
void owe_gems(World& world, int gems, PrefWrite with);
// Owes the balance `gems` more, on their own.
void owe_gems(World& world, int gems);
// Adds `gems` to the balance (negative: takes them off) and, in the same write, counts `settled` of them
// off the gems owed.
void settle_gems(World& world, int gems, int settled);
// Moves everything owed into the balance: what a count cut short by the end of the game left.
void settle_owed_gems(World& world);

// How a price is paid: gems per step and the number of steps (the price divided, truncated).
struct ShopPayment {
  int gems_per_step;
  int steps;
  // What the steps take in all; a remainder of the division stays in the balance.
  int gems() const { return gems_per_step * steps; }
};

// One price taken off the balance a step at a time, owed from its start; a new count-down is a fresh value.
class GemCountDown {
 public:
  GemCountDown() = default;
  // Owes the whole of `payment`, storing `with` (the item owned) in the same write.
  GemCountDown(World& world, ShopPayment payment, PrefWrite with);

  bool done() const { return steps_done_ >= payment_.steps; }
  // Takes the next step off the balance.
  void pay_step(World& world);
  // Takes every step not taken yet, at once; nothing when all are.
  void pay_rest(World& world);

 private:
  ShopPayment payment_{.gems_per_step = 0, .steps = 0};
  int steps_done_ = 0;
};

}  // namespace sky
