#pragma once
// `Level_ProgressScript`, on the persistent UI root "UI": fills the progress bar from the level's
// "Start_Point" to its "Finish_Point" by the rig's world z while a run is live and started. It finds the
// rig and both points again in the first frame after the old ones went with their scene (and does only
// that in that frame). It keeps the bar's last value when the run ends.
// Library: sky_runner.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/slider.h"

namespace sky {

class Level_ProgressScript final : public ComponentOf<Level_ProgressScript> {
 public:
  explicit Level_ProgressScript(Slider* progress = nullptr) : progress(progress) {}

  Ref<Slider> progress;
  float value = 0.0f;
  Ref<GameObject> Player;
  Ref<GameObject> FinishPoint;
  Ref<GameObject> StartPoint;

  void start() override;
  void update() override;
  // The progress update of one frame.
  void ProgressDinamically();
};

}  // namespace sky
