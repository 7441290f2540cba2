#pragma once
// `ShopGoal`, the card under a shop page's items: the next thing to save for. It names the cheapest item
// of the page not yet owned and fills a bar with the balance's way to its price, saying how many gems are
// still missing until the balance covers it and "READY TO BUY" once it does (the bar full, the words in
// gold and beating); with every item owned it says the page is complete. Each item has its own preview on
// the card, shown only while that item is the goal, and the completed page shows the chosen look.
// It reads the store each frame, as the pages do, and writes nothing; it buys nothing.
// Library: sky_shop.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/animator.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sky {

struct ShopGoalItem {
  std::string_view purchased_key;
  int price = 0;
  std::string_view name;
  GameObject* preview = nullptr;
};

struct ShopGoalDesc {
  std::vector<ShopGoalItem> items;
  std::string complete_text;       // the title once every item is owned
  GameObject* complete = nullptr;  // shown then: the chosen look and a line under the title
  Text* title = nullptr;
  GameObject* progress = nullptr;  // the bar and the words beside it: hidden once complete
  Slider* bar = nullptr;
  Text* status = nullptr;
  Animator* status_beat = nullptr;  // its "ready" parameter beats the words while the price is covered
};

class ShopGoal final : public ComponentOf<ShopGoal> {
 public:
  explicit ShopGoal(ShopGoalDesc desc);

  // The card follows the balance and the purchases.
  void late_update() override;

  // The item now saved for, or -1 when every item is owned.
  int goal() const { return goal_; }

 private:
  struct Item {
    std::string_view purchased_key;
    int price;
    std::string name;
    Ref<GameObject> preview;
  };
  int cheapest_not_owned() const;
  void show_only(int item);

  std::vector<Item> items_;
  std::string complete_text_;
  Ref<GameObject> complete_;
  Ref<Text> title_;
  Ref<GameObject> progress_;
  Ref<Slider> bar_;
  Ref<Text> status_;
  Ref<Animator> status_beat_;
  int goal_ = -2;  // -2 before the first late pass
};

}  // namespace sky
