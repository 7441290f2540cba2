#pragma once
// `GraphicsQualitySetting`, on the settings panel beside the three toggles: its button steps the stored
// "graphics_quality" to the next choice (automatic, high, medium, low, and round again), and its label
// shows each frame the choice that is stored. A value outside 0..3, written by something else, shows as
// automatic, as the application draws it, and the next tap goes on to high; showing it writes nothing.
// It keeps no state and scales nothing itself: the application follows the stored choice every frame.
// Library: sky_services.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/text.h"

namespace sky {

class GraphicsQualitySetting final : public ComponentOf<GraphicsQualitySetting> {
 public:
  explicit GraphicsQualitySetting(Text* quality_text = nullptr);

  // Where the stored choice's name shows.
  Ref<Text> quality_text;

  // The label follows the stored choice, from the frame the panel opens on.
  void on_enable() override;
  void update() override;

  void QualityButton();
};

}  // namespace sky
