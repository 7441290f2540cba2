#pragma once
// Sprites for UI images: a shared CPU-side texture plus an optional nine-slice border, and the game's
// generated sprites (rounded panels and buttons, circles, a soft shadow and the icons), drawn by code with
// antialiased signed-distance shapes. Icons are white or grey so an image's colour tints them.
// Generated sprites are made on first use and kept for the process; they never change.
// It does not load image files.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

#include "platform/ui/draw_list.h"

namespace sky {

struct Sprite {
  std::shared_ptr<const UiTexture> texture;  // null: no sprite, the image is a plain colour
  // Nine-slice border in texture pixels (left, top, right, bottom): the corners keep their shape and
  // the middle stretches. All zero: the whole texture stretches.
  glm::vec4 border{0.0f};

  bool sliced() const { return border != glm::vec4(0.0f); }
  explicit operator bool() const { return texture != nullptr; }
  bool operator==(const Sprite& other) const { return texture == other.texture && border == other.border; }
};

enum class SpriteKind {
  rounded_panel,  // nine-slice rounded rectangle
  button,         // nine-slice rounded rectangle with a soft gradient and a darker bottom lip
  round_button,   // a circle with the same gradient and lip, for icon buttons
  circle,
  soft_shadow,  // nine-slice blurred rounded rectangle to lay under panels
  play,
  settings,  // a gear
  shop,      // a cart
  gem,       // faceted, in greys so a tint colours it
  hand,      // a pointing hand with a dark rim, for the steering hint
  lock,
  check,
  speaker,
  music,
  vibration,
  speaker_off,  // the same icons struck through, for a setting that is off
  music_off,
  vibration_off,
  close,
  video,
  restart,
  next,
  picture,  // a framed landscape (a sun over hills), for how sharp the scene is drawn
  spinner,  // an arc whose tail fades, to rotate while something loads
};

// The generated sprite of that kind.
const Sprite& ui_sprite(SpriteKind kind);

// A fresh texture id, unique for the process (sprites and rasterised text share the sequence).
uint64_t new_ui_texture_id();

}  // namespace sky
