#pragma once
// Screen-space layout: `Canvas` (a UI overlay with a reference resolution and a draw order),
// `CanvasGroup` (an alpha that multiplies a whole subtree, for fades) and `RectTransform` (an anchored
// rectangle inside its parent's rectangle).
// Units are reference pixels of a 1080 x 1920 portrait screen, origin at the top left, y down; anchors and
// pivots run from (0, 0) at the top left of the parent to (1, 1) at its bottom right. The `Ui` system lays
// everything out each frame and writes the result back (`RectTransform::screen_rect`).
// It does not arrange children by itself (no rows, grids or content fitting) and does not clip.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace sky {

struct CanvasDesc {
  int sort_order = 0;  // higher draws later, over lower ones; ties keep hierarchy order
  glm::vec2 reference_resolution{1080.0f, 1920.0f};
};

// A root of UI drawing that covers the window. A canvas inside another canvas's subtree draws as a layer
// of its own by its own sort order (fades and overlays above everything else).
class Canvas final : public ComponentOf<Canvas> {
 public:
  explicit Canvas(CanvasDesc desc = {})
      : sort_order(desc.sort_order), reference_resolution(desc.reference_resolution) {}

  int sort_order;
  glm::vec2 reference_resolution;
};

// Window pixels per reference pixel: the width decides, unless the window is wider than the reference
// shape (a tablet), where the height decides so the whole reference height stays on screen.
float canvas_scale(glm::vec2 window_size, glm::vec2 reference_resolution);

struct CanvasGroupDesc {
  float alpha = 1.0f;
};

// Fades its object and every child together; the fade clip of an `Animator` drives it.
class CanvasGroup final : public ComponentOf<CanvasGroup> {
 public:
  explicit CanvasGroup(CanvasGroupDesc desc = {}) : alpha(desc.alpha) {}

  float alpha;
};

// The object is active and no fade over it (its own or an ancestor's group) holds it below full.
bool fully_shown(const GameObject& object);

struct RectDesc {
  glm::vec2 anchor_min{0.5f};
  glm::vec2 anchor_max{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 size{100.0f};  // added to the span between the anchors (the whole size when they meet)
  glm::vec2 offset{0.0f};  // from the anchors' reference point to the pivot
  glm::vec2 scale{1.0f};   // about the pivot, children included; drawing and hit-testing both see it
};

// A rectangle that fills its parent's rectangle (both anchors at the corners, no extra size).
inline RectDesc fill_parent() {
  return {.anchor_min = {0.0f, 0.0f}, .anchor_max = {1.0f, 1.0f}, .size = {0.0f, 0.0f}};
}

class RectTransform final : public ComponentOf<RectTransform> {
 public:
  explicit RectTransform(RectDesc desc = {})
      : anchor_min(desc.anchor_min),
        anchor_max(desc.anchor_max),
        pivot(desc.pivot),
        size(desc.size),
        offset(desc.offset),
        scale(desc.scale) {}

  glm::vec2 anchor_min;
  glm::vec2 anchor_max;
  glm::vec2 pivot;
  glm::vec2 size;
  glm::vec2 offset;
  glm::vec2 scale;

  // Where the last layout put it, in window pixels: x, y, width, height from the top left.
  const glm::vec4& screen_rect() const { return screen_rect_; }
  glm::vec2 screen_center() const {
    return {screen_rect_.x + screen_rect_.z * 0.5f, screen_rect_.y + screen_rect_.w * 0.5f};
  }

 private:
  friend class Ui;
  glm::vec4 screen_rect_{0.0f};
};

}  // namespace sky
