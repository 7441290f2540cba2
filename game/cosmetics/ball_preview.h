#pragma once
// Live ball previews for the shop: `draw_ball_preview` paints a glossy ball wearing a material, rolled
// by an angle, with a short trail in a theme's colours and a soft shadow, into a UI texture on the CPU
// (the same light, pattern and gloss rules as the renderer's ball shader, so the preview matches the
// ball in play). `BallPreview` keeps the image on its object showing one skin in one theme, either fixed
// or following the stored choice, and rolls it slowly while its object is shown.
// It does not use the GPU and redraws at most 30 times a second, only while shown.
// Library: sky_cosmetics.
#include <memory>

#include "engine/ref.h"
#include "engine/world.h"
#include "game/cosmetics/cosmetics_look.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/image.h"

namespace sky {

// `texture` keeps its size; its pixels are replaced and its version bumped.
void draw_ball_preview(UiTexture& texture, const Material& material, const TrailColors& trail,
                       float roll_radians);

struct BallPreviewDesc {
  int skin = -1;   // 0 to 4, or -1: the stored "game_texture"
  int theme = -1;  // 0 to 2, or -1: the stored "game_theme"
  int pixels = 192;
  float roll_speed = 1.2f;  // radians per second
};

class BallPreview final : public ComponentOf<BallPreview> {
 public:
  explicit BallPreview(BallPreviewDesc desc = {}) : desc_(desc) {}
  BallPreview(const BallPreview& other) : ComponentOf(other), desc_(other.desc_) {}

  // Makes the texture, paints it and puts it on the object's image.
  void awake() override;
  void update() override;

 private:
  void draw();

  BallPreviewDesc desc_;
  std::shared_ptr<UiTexture> texture_;
  Ref<Image> image_;
  float roll_ = 0.0f;
  float since_draw_ = 1.0f;
};

}  // namespace sky
