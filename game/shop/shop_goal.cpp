/*
 * Turns the stored purchases and the current balance into what the card shows. Each late pass
 * picks an index into `items_`, or -1 when nothing is left to buy, then fills the bar, words and
 * beat from that item's price. Previews, title and visibility are touched only when the index
 * differs from `goal_`, whose starting -2 makes the first pass count as a change.
 */
#include "game/shop/shop_goal.h"

#include <algorithm>

#include "game/gems/gem_balance.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

constexpr glm::vec4 k_saving_fill{0.27f, 0.91f, 0.75f, 1.0f};  // the gems' green
constexpr glm::vec4 k_ready_gold{1.0f, 0.75f, 0.2f, 1.0f};

void show(const Ref<GameObject>& object, bool shown) {
  if (object && object->active_self() != shown) object->set_active(shown);
}

}  // namespace

ShopGoal::ShopGoal(ShopGoalDesc desc)
    : complete_text_(std::move(desc.complete_text)),
      complete_(desc.complete),
      title_(desc.title),
      progress_(desc.progress),
      bar_(desc.bar),
      status_(desc.status),
      status_beat_(desc.status_beat) {
  // The title is joined once here into an owned string, but the key stays a view, so its
  // characters must outlive the card.
  for (const ShopGoalItem& item : desc.items)
    items_.push_back({item.purchased_key, item.price, "NEXT: " + std::string(item.name), Ref(item.preview)});
}

int ShopGoal::cheapest_not_owned() const {
  PrefStore* prefs = world().services().prefs;
  int cheapest = -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Only a stored 1 counts as owned; without a store every item stays a candidate.
    if (prefs && prefs->get_int(items_[i].purchased_key, 0) == 1) continue;
    // The strict comparison keeps the earlier item on a tie: prices 30, 20, 20 give index 1.
    if (cheapest < 0 || items_[i].price < items_[static_cast<size_t>(cheapest)].price)
      cheapest = static_cast<int>(i);
  }
  return cheapest;
}

void ShopGoal::show_only(int item) {
  for (size_t i = 0; i < items_.size(); ++i) show(items_[i].preview, static_cast<int>(i) == item);
  show(complete_, item < 0);
  show(progress_, item >= 0);
}

void ShopGoal::late_update() {
  const int goal = cheapest_not_owned();
  if (goal != goal_) {
    goal_ = goal;
    show_only(goal);
    if (title_) title_->text = goal < 0 ? complete_text_ : items_[static_cast<size_t>(goal)].name;
  }
  if (goal < 0) return;
  const int price = items_[static_cast<size_t>(goal)].price;
  const int balance = gem_balance(world());
  const bool ready = balance >= price;
  if (bar_) {
    // A maximum of at least 1 keeps the bar's range from being empty when the price is 0.
    bar_->set_max_value(static_cast<float>(std::max(price, 1)));
    // Price 50 with balance 30 fills 30 of 50 and reads "NEED 20"; balance 80 is held at 50.
    bar_->set_value(static_cast<float>(std::clamp(balance, 0, price)));
    bar_->fill_color = ready ? k_ready_gold : k_saving_fill;
  }
  if (status_) {
    status_->text = ready ? "READY TO BUY" : "NEED " + std::to_string(price - balance);
    status_->color = ready ? k_ready_gold : glm::vec4(1.0f);
  }
  if (status_beat_) status_beat_->set_float("ready", ready ? 1.0f : 0.0f);
}

}  // namespace sky
