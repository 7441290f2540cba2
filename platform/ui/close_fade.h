#pragma once
// `CloseFade`: a panel that fades out as it closes. The panel itself closes at once, as the rules set it:
// it leaves the hierarchy, so lookups, taps and presses see it gone in the same frame. What the player
// sees going is its afterimage: the `Ui` keeps the quads the panel drew in its last laid-out frame and
// draws them, fainter each frame, for `seconds` after it closed (on the clock of the press squash), where the
// panel stood in the draw order. The afterimage is only quads: no object, no name, nothing a tap can reach.
// A panel opened again while it fades shows live at once, and its afterimage is dropped; a showing that no
// layout drew (or a headless one) leaves none.
// It does not fade canvases nested inside the panel (they draw as layers of their own), and does not
// animate the opening (an `Animator` does).
#include <memory>
#include <vector>

#include "engine/component.h"
#include "platform/ui/draw_list.h"

namespace sky {

struct CloseFadeDesc {
  float seconds = 0.2f;
};

class CloseFade final : public ComponentOf<CloseFade> {
 public:
  explicit CloseFade(CloseFadeDesc desc = {}) : seconds(desc.seconds) {}

  float seconds;

  // True from the close until the afterimage has faded away.
  bool fading() const { return left_ > 0.0f; }

  void on_enable() override { forget(); }
  void on_disable() override { left_ = seconds; }

 private:
  friend class Ui;
  void forget() {
    left_ = 0.0f;
    quads_.clear();
    textures_.clear();
  }

  std::vector<UiQuad> quads_;
  std::vector<std::shared_ptr<const UiTexture>> textures_;  // what `quads_` draws, kept alive
  float left_ = 0.0f;
};

}  // namespace sky
