#pragma once
// `UnlockCelebration`, beside a shop card of an item for sale: the moment the item becomes the player's
// (owned, and chosen at the end of its count-down) the card celebrates once: its preview pops up and
// settles with a wobble, a ring of light swells out behind it, sparks in the gem and gold colours fly off
// and fade, and the unlock sound plays. An item already owned when the card first shows never
// celebrates; one whose count-down ended while its page was hidden celebrates when the page shows again.
// It reads the store each frame, as the pages do, and writes nothing: it neither buys nor chooses.
// Library: sky_shop.
#include <string_view>

#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/canvas.h"

namespace sky {

struct UnlockCelebrationDesc {
  std::string_view purchased_key;
  std::string_view chosen_key;
  int number = 0;                    // the item's value in `chosen_key`
  RectTransform* preview = nullptr;  // pops
  GameObject* burst = nullptr;       // inactive between celebrations; child 0 the ring, the others sparks
};

class UnlockCelebration final : public ComponentOf<UnlockCelebration> {
 public:
  static constexpr float k_seconds = 0.9f;

  explicit UnlockCelebration(UnlockCelebrationDesc desc);

  // Whether the item is still for sale when its card first shows.
  void awake() override;
  // Starts the celebration when the item has just become the player's, and plays it.
  void update() override;

  bool celebrating() const { return time_ >= 0.0f; }

 private:
  void begin();
  void play(float t);

  std::string_view purchased_key_;
  std::string_view chosen_key_;
  int number_;
  Ref<RectTransform> preview_;
  Ref<GameObject> burst_;
  bool for_sale_ = false;
  float time_ = -1.0f;  // seconds into the celebration; negative when none is playing
};

}  // namespace sky
