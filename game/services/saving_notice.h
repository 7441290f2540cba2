#pragma once
// `SavingNotice`: tells the player, once, that progress is not being saved. When the preference store says
// it is not saving (the disk is full, the store cannot be opened or written, or is read-only), the notice's
// toast shows over whatever is on screen for `k_saving_notice_seconds`; it comes again only after saving
// has come back and then stopped anew, and it goes at once when saving comes back.
// It takes no taps, does not say why (stderr and the log do) and changes nothing about play.
// Timings are game time. Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

inline constexpr double k_saving_notice_seconds = 4.0;

struct SavingNoticeDesc {
  GameObject* Toast = nullptr;
};

class SavingNotice final : public ComponentOf<SavingNotice> {
 public:
  explicit SavingNotice(SavingNoticeDesc desc = {});

  // The toast that says "PROGRESS IS NOT BEING SAVED"; inactive while it does not show.
  Ref<GameObject> Toast;

  void update() override;

 private:
  Routine HideLater(int showing);

  bool told_ = false;  // since saving last stopped
  int showings_ = 0;   // so that only the latest showing's countdown hides the toast
};

}  // namespace sky
