#pragma once
// `CurruntUIScript`: hides the in-run panel (level badge, progress bar, gem counter) in the frame a run is
// seen lost or won, and shows it again while a run is live (a revive, the next level).
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"

namespace sky {

class CurruntUIScript final : public ComponentOf<CurruntUIScript> {
 public:
  explicit CurruntUIScript(GameObject* panel = nullptr) : C_Ui_Panle(panel) {}

  Ref<GameObject> C_Ui_Panle;

  void update() override;
};

}  // namespace sky
