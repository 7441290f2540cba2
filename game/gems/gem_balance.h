#pragma once
// The player's gem balance ("jems_value"): reading it, adding gems to it and taking a price off it, every
// change stored at once; and a count-down that takes a price in steps and can take what is left at once.
// A sum that would pass the largest int stays at 2,147,483,647 (and a payment below the smallest stays at
// the smallest), so a full balance never wraps negative; below that every change is exact.
// It does not decide amounts, prices or pace (the count-ups, gifts and shops do) and never refuses a
// payment: the shops check the price first. Without a preference store the balance reads 0 and nothing
// is written. Library: sky_gems.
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

// How a price is paid: gems per step and the number of steps (the price divided, truncated).
struct ShopPayment {
  int gems_per_step;
  int steps;
};

// One price taken off the balance a step at a time; a new count-down is a fresh value.
class GemCountDown {
 public:
  int steps_done() const { return steps_done_; }
  // Takes `gems` off the balance as the next step.
  void pay_step(World& world, int gems);
  // Takes every step of `payment` not taken yet, at once; nothing when all are.
  void pay_rest(World& world, ShopPayment payment);

 private:
  int steps_done_ = 0;
};

}  // namespace sky
