#pragma once
// `Image`: a coloured rectangle, optionally a sprite tinted by the colour (nine-sliced when the sprite has
// a border). By default it catches taps, so a panel keeps taps from reaching the buttons behind it; a tap
// on an image inside a button counts for that button.
// It does not animate by itself, mask or fill partially (the `Slider` draws bars).
#include <glm/glm.hpp>

#include "engine/component.h"
#include "platform/ui/sprite.h"

namespace sky {

struct ImageDesc {
  glm::vec4 color{1.0f};  // straight RGBA 0..1 (`rgba8` converts 8-bit colours)
  Sprite sprite{};
  bool preserve_aspect = false;   // fit the sprite inside the rectangle instead of stretching it
  float slice_scale = 1.0f;       // reference pixels per texture pixel for a nine-slice border's corners
  bool raycast_target = true;     // catches taps
  float rotation_degrees = 0.0f;  // clockwise about its centre (a spinner); not for nine-sliced sprites
};

class Image final : public ComponentOf<Image> {
 public:
  explicit Image(ImageDesc desc = {})
      : color(desc.color),
        sprite(std::move(desc.sprite)),
        preserve_aspect(desc.preserve_aspect),
        slice_scale(desc.slice_scale),
        raycast_target(desc.raycast_target),
        rotation_degrees(desc.rotation_degrees) {}

  glm::vec4 color;
  Sprite sprite;
  bool preserve_aspect;
  float slice_scale;
  bool raycast_target;
  float rotation_degrees;
};

}  // namespace sky
