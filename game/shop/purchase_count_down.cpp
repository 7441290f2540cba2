#include "game/shop/purchase_count_down.h"

#include "engine/world.h"
#include "platform/prefs/pref_store.h"

namespace sky {

PurchaseCountDown::PurchaseCountDown(double step_seconds, std::function<void(bool locked)> lock)
    : step_seconds_(step_seconds), lock_(std::move(lock)) {}

void PurchaseCountDown::buy(World& world, ShopItem item) {
  item_ = item;
  // Owned and owed in one write: a game ended at any moment from here on keeps the item and pays for it.
  count_down_ = GemCountDown(world, item.payment, {item.purchased_key, 1});
}

Routine PurchaseCountDown::run(World& world, Ref<SoundManager> sound) {
  lock_(true);
  if (sound) sound->Collect_Continue_Play();
  running_ = true;
  while (!count_down_.done()) {
    co_await wait_seconds(step_seconds_);
    // Taken off the balance as it is now: gems another reward adds between steps stay in it.
    count_down_.pay_step(world);
  }
  finish(world, sound.get());
}

void PurchaseCountDown::cut_short(World& world, SoundManager* sound) {
  if (!running_) return;
  count_down_.pay_rest(world);
  finish(world, sound);
}

void PurchaseCountDown::finish(World& world, SoundManager* sound) {
  running_ = false;
  if (PrefStore* prefs = world.services().prefs) prefs->set_int(item_.chosen_key, item_.number);
  if (sound) sound->Collect_Continue_Stop();
  lock_(false);
}

}  // namespace sky
