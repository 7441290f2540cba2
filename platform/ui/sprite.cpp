/*
 * Draws the UI's built-in pictures in code and hands them out as sprites. A picture starts as
 * signed-distance functions, negative inside, which are merged or cut from one another; `Raster`
 * samples them at pixel centres, turns distance into edge coverage and blends each fill over the
 * earlier ones, so the order of fills is the stacking order. The finished surface becomes an RGBA
 * texture with a fresh id. `ui_sprite` builds a picture on the first request for its kind and
 * keeps it in a static array, so later requests share one texture. Pictures hold only grey and
 * alpha; colour comes from the tint at draw time.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/ui/polygon_distance.h"

namespace sky {
namespace {

using Vec = glm::vec2;
using Shape = std::function<float(Vec)>;  // signed distance, negative inside

// Not premultiplied: `Raster::paint` multiplies the luminance by coverage and opacity as it
// blends.
struct Paint {
  float luminance = 1.0f;
  float opacity = 1.0f;
};
using Shade = std::function<Paint(Vec)>;

Shade solid(float luminance, float opacity = 1.0f) {
  return [=](Vec) { return Paint{luminance, opacity}; };
}

constexpr float k_degrees = 3.14159265358979f / 180.0f;

// With y down, 0 degrees points right, 90 down and 270 up; the sweeps given to `arc` follow from
// this.
Vec direction(float degrees) {
  return {std::cos(degrees * k_degrees), std::sin(degrees * k_degrees)};
}

Vec rotated(Vec p, float degrees) {
  const Vec d = direction(degrees);
  return {p.x * d.x - p.y * d.y, p.x * d.y + p.y * d.x};
}

float circle(Vec p, Vec centre, float radius) {
  return glm::length(p - centre) - radius;
}

// `half` is the outer half size with the rounding included, so `radius` should not exceed its
// smaller side. Adding the radius shrinks the box to its corner centres, and subtracting it at the
// end grows it back with round corners.
float rounded_box(Vec p, Vec centre, Vec half, float radius) {
  const Vec q = glm::abs(p - centre) - half + radius;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The clamp holds the nearest point between the two ends, which makes the ends round. `a` and `b`
// must differ, or the division is 0 by 0.
float capsule(Vec p, Vec a, Vec b, float radius) {
  const Vec pa = p - a;
  const Vec ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - radius;
}

// Needs at least two points to draw anything: one point has no segment and leaves the huge
// starting distance, which counts as outside.
float polyline(Vec p, std::initializer_list<Vec> points, float radius) {
  float d = 1e9f;
  for (auto it = points.begin(); it + 1 != points.end(); ++it)
    d = std::min(d, capsule(p, it[0], it[1], radius));
  return d;
}

float polygon(Vec p, std::initializer_list<Vec> points) {
  return polygon_distance(p, std::span(points.begin(), points.size()));
}

// Angle of p about the centre in degrees, clockwise on screen (y down), in [from, from + 360).
float angle_from(Vec p, Vec centre, float from) {
  float a = std::atan2(p.y - centre.y, p.x - centre.x) / k_degrees;
  while (a < from) a += 360.0f;
  while (a >= from + 360.0f) a -= 360.0f;
  return a;
}

// A stroke along a circle from one angle to another (clockwise on screen), with round ends.
float arc(Vec p, Vec centre, float radius, float half_width, float from, float to) {
  // The angle is measured onward from `from`, so `to` must lie between `from` and `from` + 360.
  // For 180 to 360, a point straight above the centre has atan2 -90, becomes 270 and falls in the
  // sweep; one straight below stays at 90 + 360 = 450 and is measured to the round ends instead.
  if (angle_from(p, centre, from) <= to) return std::abs(glm::length(p - centre) - radius) - half_width;
  const float end_a = glm::length(p - (centre + radius * direction(from)));
  const float end_b = glm::length(p - (centre + radius * direction(to)));
  return std::min(end_a, end_b) - half_width;
}

float join(float a, float b) {
  return std::min(a, b);
}
// Negating `b` swaps its inside and outside, so the result is the part of `a` that lies outside
// `b`. Whatever is joined afterwards is not cut.
float cut(float a, float b) {
  return std::max(a, -b);
}

// 0..1 to 0..255, rounding half away from zero as std::lround does; in double the sum is exact, so the
// truncation is the same rounding without a call into the maths library for every texel.
uint8_t to_byte(float v) {
  // The clamp bounds the cast: 1.0 gives 255.5, which truncates to 255, and 0.5 gives 127.5 + 0.5
  // = 128.
  return static_cast<uint8_t>(
      static_cast<int>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5));
}

// Premultiplied grey-and-alpha drawing surface. Shapes are given in "units": icons use -1..1 across the
// square, panels use texture pixels. Edges are antialiased over one pixel.
class Raster {
 public:
  Raster(int width, int height, float units_per_pixel, Vec origin)
      : width_(width),
        height_(height),
        units_per_pixel_(units_per_pixel),
        origin_(origin),
        grey_(static_cast<size_t>(width * height), 0.0f),
        alpha_(grey_.size(), 0.0f) {}

  // Pixel centres run from just inside -1 to just inside 1, with y down; at size 192 one pixel is
  // 1/96 of a unit.
  static Raster icon(int size) { return Raster(size, size, 2.0f / static_cast<float>(size), Vec(-1.0f)); }
  static Raster pixels(int width, int height) { return Raster(width, height, 1.0f, Vec(0.0f)); }

  void fill(const Shape& shape, const Shade& shade) {
    // Dividing by the pixel size puts the distance in pixels: an edge through the pixel centre
    // gives 0.5, half a pixel inside gives 1 and half a pixel outside gives 0. Shapes must
    // therefore return distances in the raster's own units, or their edges turn soft or jagged.
    paint(shape, shade, [this](float d) { return std::clamp(0.5f - d / units_per_pixel_, 0.0f, 1.0f); });
  }
  // A shape whose edge fades over `blur` units each side, for shadows.
  void fill_soft(const Shape& shape, float blur, const Shade& shade) {
    paint(shape, shade, [blur](float d) {
      // A smooth step from full coverage at `blur` inside the edge to none at `blur` outside, with
      // one half on the edge itself. `blur` must be above zero.
      const float t = std::clamp((d + blur) / (2.0f * blur), 0.0f, 1.0f);
      return 1.0f - t * t * (3.0f - 2.0f * t);
    });
  }

  std::shared_ptr<UiTexture> texture() const {
    auto texture = std::make_shared<UiTexture>();
    // Each call makes a separate texture with its own id, so the renderer would upload two calls
    // on one raster as two textures.
    texture->id = new_ui_texture_id();
    texture->version = 1;
    texture->width = width_;
    texture->height = height_;
    texture->rgba.resize(grey_.size() * 4);
    for (size_t i = 0; i < grey_.size(); ++i) {
      const uint8_t g = to_byte(grey_[i]);
      texture->rgba[i * 4 + 0] = g;
      texture->rgba[i * 4 + 1] = g;
      texture->rgba[i * 4 + 2] = g;
      texture->rgba[i * 4 + 3] = to_byte(alpha_[i]);
    }
    return texture;
  }

 private:
  template <class Coverage>
  void paint(const Shape& shape, const Shade& shade, Coverage coverage) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const Vec p = origin_ + (Vec(static_cast<float>(x), static_cast<float>(y)) + 0.5f) * units_per_pixel_;
        const Paint paint = shade(p);
        const float a = coverage(shape(p)) * paint.opacity;
        if (a <= 0.0f) continue;
        const size_t i = static_cast<size_t>(y * width_ + x);
        // Source-over blending on premultiplied values. Luminance 0.12 at opacity 0.9 leaves grey
        // 0.108 and alpha 0.9; white at half coverage on top gives grey 0.5 + 0.054 = 0.554 and
        // alpha 0.5 + 0.45 = 0.95.
        grey_[i] = paint.luminance * a + grey_[i] * (1.0f - a);
        alpha_[i] = a + alpha_[i] * (1.0f - a);
      }
  }

  int width_;
  int height_;
  float units_per_pixel_;
  Vec origin_;
  // Must stay declared before `alpha_`, whose initialiser reads this vector's size.
  std::vector<float> grey_;  // premultiplied
  std::vector<float> alpha_;
};

constexpr int k_icon_size = 192;

Sprite whole(const Raster& raster) {
  return {.texture = raster.texture()};
}

Sprite icon(const Shape& shape) {
  Raster r = Raster::icon(k_icon_size);
  r.fill(shape, solid(1.0f));
  return whole(r);
}

// Face from white at the top to a light grey at the bottom, so a tint reads as a lit, rounded surface.
Shade face_gradient(float top, float bottom) {
  return [=](Vec p) {
    // Falls from 1 at `top` to 0.86 at `bottom` and holds those values beyond them; halfway it is
    // 0.93. The two must differ.
    return Paint{1.0f - (1.0f - 0.86f) * std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f)};
  };
}

// Two equal boxes, 12 pixels apart: the darker one covers rows 13 to 143 and the face, painted
// second, rows 1 to 131, so a 12-pixel lip shows below. The last border is 48 + 12 = 60 to keep
// the lip in the unstretched part along with the corners.
Sprite make_button() {
  constexpr int w = 128, h = 144, radius = 48, lip = 12;
  Raster r = Raster::pixels(w, h);
  const Vec half(w / 2.0f - 1.0f, (h - lip) / 2.0f - 1.0f);
  r.fill([&](Vec p) { return rounded_box(p, Vec(w / 2.0f, h / 2.0f + lip / 2.0f), half, radius); },
         solid(0.62f));
  r.fill([&](Vec p) { return rounded_box(p, Vec(w / 2.0f, h / 2.0f - lip / 2.0f), half, radius); },
         face_gradient(0.0f, h - lip));
  return {.texture = r.texture(), .border = {radius, radius, radius, radius + lip}};
}

// The same lip on a disc: the dark circle spans rows 14 to 190 and the face rows 2 to 178, which
// are also the ends of the gradient.
Sprite make_round_button() {
  Raster r = Raster::pixels(k_icon_size, k_icon_size);
  const float c = k_icon_size / 2.0f;
  r.fill([&](Vec p) { return circle(p, Vec(c, c + 6.0f), c - 8.0f); }, solid(0.62f));
  r.fill([&](Vec p) { return circle(p, Vec(c, c - 6.0f), c - 8.0f); },
         face_gradient(2.0f, k_icon_size - 14.0f));
  return whole(r);
}

Sprite make_rounded_panel() {
  constexpr int size = 128, radius = 48;
  Raster r = Raster::pixels(size, size);
  // The half size stops one pixel short of the texture's edge, which leaves room for the
  // antialiased rim.
  r.fill([&](Vec p) { return rounded_box(p, Vec(size / 2.0f), Vec(size / 2.0f - 1.0f), radius); },
         solid(1.0f));
  return {.texture = r.texture(), .border = glm::vec4(radius)};
}

Sprite make_soft_shadow() {
  constexpr int size = 128;
  Raster r = Raster::pixels(size, size);
  // The box spans 32 to 96, so a blur of 30 fades out at 2 and 126, inside the 128-pixel texture.
  // Its centre is 32 deep, past the blur, and so reaches full coverage. Being black, it takes only
  // its alpha from a tint.
  r.fill_soft([&](Vec p) { return rounded_box(p, Vec(size / 2.0f), Vec(32.0f), 16.0f); }, 30.0f, solid(0.0f));
  return {.texture = r.texture(), .border = glm::vec4(60.0f)};
}

Sprite make_circle() {
  Raster r = Raster::icon(256);
  r.fill([](Vec p) { return circle(p, Vec(0.0f), 1.0f - 2.0f / 256.0f); }, solid(1.0f));
  return whole(r);
}

float gear(Vec p) {
  float d = circle(p, Vec(0.0f), 0.6f);
  // Turning the point back by 45 degrees times `k` makes the one tooth on the x axis appear at
  // eight angles. It spans 0.52 to 0.92 from the centre, so its root is buried in the 0.6 disc.
  for (int k = 0; k < 8; ++k)
    d = join(d, rounded_box(rotated(p, -45.0f * static_cast<float>(k)), Vec(0.72f, 0.0f), Vec(0.2f, 0.15f),
                            0.06f));
  return cut(d, circle(p, Vec(0.0f), 0.26f));
}

float cart(Vec p) {
  float d = polyline(p, {{-0.88f, -0.6f}, {-0.62f, -0.6f}, {-0.4f, 0.3f}, {0.62f, 0.3f}}, 0.075f);
  // Subtracting from a distance grows the shape by that much and rounds its corners; other icons
  // here use the same trick.
  d = join(d, polygon(p, {{-0.56f, -0.42f}, {0.84f, -0.42f}, {0.66f, 0.14f}, {-0.43f, 0.14f}}) - 0.04f);
  d = join(d, circle(p, Vec(-0.28f, 0.58f), 0.14f));
  return join(d, circle(p, Vec(0.5f, 0.58f), 0.14f));
}

Sprite make_gem() {
  Raster r = Raster::icon(k_icon_size);
  const Vec tl(-0.45f, -0.6f), tr(0.45f, -0.6f), ml(-0.88f, -0.18f), mr(0.88f, -0.18f), bottom(0.0f, 0.82f);
  const Vec il(-0.26f, -0.18f), ir(0.26f, -0.18f);
  // The outline first at a middle grey, so the seams between facets blend instead of showing through.
  r.fill([&](Vec p) { return polygon(p, {tl, tr, mr, bottom, ml}); }, solid(0.8f));
  // The outline beneath keeps seams opaque: on a bare surface, two facets each covering half a
  // pixel would leave alpha 0.5 + 0.5 * 0.5 = 0.75.
  const auto facet = [&](std::initializer_list<Vec> points, float grey) {
    const std::vector<Vec> v(points);
    r.fill(
        [v](Vec p) {
          // `polygon` takes a braced list, so each corner count needs its own call. A facet must
          // have three or four corners.
          return v.size() == 3 ? polygon(p, {v[0], v[1], v[2]}) : polygon(p, {v[0], v[1], v[2], v[3]});
        },
        solid(grey));
  };
  facet({tl, tr, ir, il}, 1.0f);
  facet({tl, il, ml}, 0.84f);
  facet({tr, mr, ir}, 0.93f);
  facet({ml, il, bottom}, 0.62f);
  facet({il, ir, bottom}, 0.8f);
  facet({ir, mr, bottom}, 0.7f);
  // A glint on the table.
  r.fill([](Vec p) { return capsule(p, Vec(-0.22f, -0.45f), Vec(-0.05f, -0.45f), 0.035f); },
         solid(1.0f, 0.9f));
  return whole(r);
}

constexpr float k_hand_scale = 0.84f;

// The point is divided by the scale and the distance multiplied back, so edges stay one pixel soft
// and the outline keeps its width. The fingertip reaches -0.96 before scaling; without the scale,
// an outline of 0.07 would run off the square.
float hand(Vec p) {
  p /= k_hand_scale;
  float d = capsule(p, Vec(-0.2f, -0.8f), Vec(-0.2f, 0.1f), 0.16f);  // the pointing finger
  d = join(d, rounded_box(p, Vec(0.1f, 0.44f), Vec(0.44f, 0.36f), 0.22f));
  d = join(d, capsule(p, Vec(0.1f, -0.04f), Vec(0.1f, 0.3f), 0.14f));
  d = join(d, capsule(p, Vec(0.35f, 0.02f), Vec(0.35f, 0.3f), 0.13f));
  d = join(d, capsule(p, Vec(0.58f, 0.1f), Vec(0.58f, 0.3f), 0.12f));
  d = join(d, capsule(p, Vec(-0.64f, 0.06f), Vec(-0.32f, 0.42f), 0.14f));  // the thumb
  return d * k_hand_scale;
}

Sprite make_hand() {
  Raster r = Raster::icon(k_icon_size);
  // The dark, slightly grown hand goes first, so only its rim shows round the white one.
  r.fill([](Vec p) { return hand(p) - 0.07f; }, solid(0.12f, 0.9f));
  r.fill(hand, solid(1.0f));
  // Creases between the folded fingers, so the hand reads at a glance.
  for (float x : {-0.04f, 0.225f, 0.465f})
    r.fill(
        [x](Vec p) { return capsule(p / k_hand_scale, Vec(x, 0.02f), Vec(x, 0.24f), 0.018f) * k_hand_scale; },
        solid(0.12f, 0.8f));
  return whole(r);
}

float lock(Vec p) {
  float d = rounded_box(p, Vec(0.0f, 0.3f), Vec(0.62f, 0.46f), 0.14f);
  // The upper half circle forms the shackle; the two capsules below carry it down into the body,
  // whose top is at -0.16.
  d = join(d, arc(p, Vec(0.0f, -0.22f), 0.4f, 0.11f, 180.0f, 360.0f));
  d = join(d, capsule(p, Vec(-0.4f, -0.22f), Vec(-0.4f, 0.0f), 0.11f));
  d = join(d, capsule(p, Vec(0.4f, -0.22f), Vec(0.4f, 0.0f), 0.11f));
  const float keyhole =
      join(circle(p, Vec(0.0f, 0.22f), 0.12f), rounded_box(p, Vec(0.0f, 0.4f), Vec(0.05f, 0.14f), 0.03f));
  // Cut after all the joins, so that no later part fills the keyhole.
  return cut(d, keyhole);
}

float speaker(Vec p) {
  float d = rounded_box(p, Vec(-0.58f, 0.0f), Vec(0.16f, 0.22f), 0.05f);
  d = join(d, polygon(p, {{-0.5f, -0.22f}, {-0.1f, -0.56f}, {-0.1f, 0.56f}, {-0.5f, 0.22f}}) - 0.04f);
  d = join(d, arc(p, Vec(-0.12f, 0.0f), 0.38f, 0.07f, -45.0f, 45.0f));
  return join(d, arc(p, Vec(-0.12f, 0.0f), 0.66f, 0.07f, -45.0f, 45.0f));
}

float note_head(Vec p, Vec centre) {
  // Turning the point by 20 degrees tilts the ellipse the other way, its right end raised. The
  // division stretches it to about 0.24 by 0.17.
  const Vec q = rotated(p - centre, 20.0f) / Vec(1.25f, 0.9f);
  // An approximate distance: scaling by the smaller divisor, 0.9, keeps it from overstating how
  // far the edge is, at the price of a slightly softer rim at the long ends.
  return (glm::length(q) - 0.19f) * 0.9f;
}

float music(Vec p) {
  float d = join(note_head(p, Vec(-0.44f, 0.52f)), note_head(p, Vec(0.4f, 0.38f)));
  d = join(d, rounded_box(p, Vec(-0.255f, -0.03f), Vec(0.055f, 0.55f), 0.02f));
  d = join(d, rounded_box(p, Vec(0.585f, -0.15f), Vec(0.055f, 0.55f), 0.02f));
  // The beam runs from the left edge of one stem, -0.31, to the right edge of the other, 0.64.
  return join(d, polygon(p, {{-0.31f, -0.6f}, {0.64f, -0.78f}, {0.64f, -0.52f}, {-0.31f, -0.34f}}));
}

float vibration(Vec p) {
  float d = cut(rounded_box(p, Vec(0.0f), Vec(0.3f, 0.56f), 0.12f),
                rounded_box(p, Vec(0.0f, -0.03f), Vec(0.19f, 0.4f), 0.05f));
  for (float radius : {0.56f, 0.8f}) {
    d = join(d, arc(p, Vec(0.0f), radius, 0.06f, -30.0f, 30.0f));
    // This sweep crosses the jump in atan2 at 180 degrees; `angle_from` turns -170 into 190, so
    // the left waves stay in one piece.
    d = join(d, arc(p, Vec(0.0f), radius, 0.06f, 150.0f, 210.0f));
  }
  return d;
}

float picture(Vec p) {
  const float frame = cut(rounded_box(p, Vec(0.0f), Vec(0.82f, 0.64f), 0.14f),
                          rounded_box(p, Vec(0.0f), Vec(0.66f, 0.48f), 0.05f));
  const float hills = polygon(p, {{-0.66f, 0.48f},
                                  {-0.66f, 0.3f},
                                  {-0.28f, -0.12f},
                                  {0.02f, 0.2f},
                                  {0.24f, 0.0f},
                                  {0.66f, 0.42f},
                                  {0.66f, 0.48f}});
  // The hills are joined after the frame's opening is cut, since they lie inside that opening.
  return join(join(frame, hills), circle(p, Vec(0.32f, -0.2f), 0.13f));
}

// An icon struck through from corner to corner, with a gap cut round the stroke so it reads on any size.
template <class Icon>
float struck(Vec p, Icon draw) {
  const float stroke = capsule(p, Vec(-0.72f, -0.72f), Vec(0.72f, 0.72f), 0.085f);
  // Subtracting 0.09 widens the stroke from 0.085 to 0.175 for the cut; the stroke itself is then
  // joined back, leaving a clear gap of 0.09 on each side.
  return join(cut(draw(p), stroke - 0.09f), stroke);
}

float restart(Vec p) {
  constexpr float radius = 0.55f, end = 290.0f;
  float d = arc(p, Vec(0.0f), radius, 0.13f, 0.0f, end);
  const Vec tip_base = radius * direction(end);
  // The direction of growing angle at the arc's end, so the arrowhead points onward along the
  // circle. Its base, 0.28 to each side, is wider than the stroke's 0.13.
  const Vec tangent(-std::sin(end * k_degrees), std::cos(end * k_degrees));
  const Vec normal = direction(end);
  return join(
      d,
      polygon(p, {tip_base + normal * 0.28f, tip_base + tangent * 0.3f, tip_base - normal * 0.28f}) - 0.03f);
}

Sprite make_spinner() {
  Raster r = Raster::icon(k_icon_size);
  r.fill([](Vec p) { return arc(p, Vec(0.0f), 0.72f, 0.13f, 0.0f, 270.0f); },
         [](Vec p) {
           // Measuring from -45 rather than 0 keeps the round cap just before angle 0 faint; from
           // 0 it would wrap to nearly 360 and turn bright. Opacity runs from 0.12 at 0 degrees
           // through 0.56 at 135 to 1 at 270, and the far cap clamps to 1.
           const float t = std::clamp(angle_from(p, Vec(0.0f), -45.0f) / 270.0f, 0.0f, 1.0f);
           return Paint{1.0f, 0.12f + 0.88f * t};
         });
  return whole(r);
}

Sprite make(SpriteKind kind) {
  switch (kind) {
    case SpriteKind::rounded_panel:
      return make_rounded_panel();
    case SpriteKind::button:
      return make_button();
    case SpriteKind::round_button:
      return make_round_button();
    case SpriteKind::circle:
      return make_circle();
    case SpriteKind::soft_shadow:
      return make_soft_shadow();
    case SpriteKind::play:
      return icon([](Vec p) {
        return polygon(p, {{-0.36f, -0.56f}, {0.6f, 0.0f}, {-0.36f, 0.56f}}) - 0.12f;
      });
    case SpriteKind::settings:
      return icon(gear);
    case SpriteKind::shop:
      return icon(cart);
    case SpriteKind::gem:
      return make_gem();
    case SpriteKind::hand:
      return make_hand();
    case SpriteKind::lock:
      return icon(lock);
    case SpriteKind::check:
      return icon([](Vec p) {
        return polyline(p, {{-0.58f, 0.02f}, {-0.18f, 0.42f}, {0.6f, -0.42f}}, 0.15f);
      });
    case SpriteKind::speaker:
      return icon(speaker);
    case SpriteKind::music:
      return icon(music);
    case SpriteKind::vibration:
      return icon(vibration);
    case SpriteKind::speaker_off:
      return icon([](Vec p) { return struck(p, speaker); });
    case SpriteKind::music_off:
      return icon([](Vec p) { return struck(p, music); });
    case SpriteKind::vibration_off:
      return icon([](Vec p) { return struck(p, vibration); });
    case SpriteKind::close:
      return icon([](Vec p) {
        return join(capsule(p, Vec(-0.5f, -0.5f), Vec(0.5f, 0.5f), 0.15f),
                    capsule(p, Vec(0.5f, -0.5f), Vec(-0.5f, 0.5f), 0.15f));
      });
    case SpriteKind::video:
      return icon([](Vec p) {
        return join(rounded_box(p, Vec(-0.18f, 0.0f), Vec(0.5f, 0.4f), 0.14f),
                    polygon(p, {{0.28f, 0.0f}, {0.82f, -0.36f}, {0.82f, 0.36f}}) - 0.06f);
      });
    case SpriteKind::restart:
      return icon(restart);
    case SpriteKind::next:
      return icon([](Vec p) {
        float d = capsule(p, Vec(-0.55f, 0.0f), Vec(0.45f, 0.0f), 0.13f);
        d = join(d, capsule(p, Vec(0.5f, 0.0f), Vec(0.08f, -0.42f), 0.13f));
        return join(d, capsule(p, Vec(0.5f, 0.0f), Vec(0.08f, 0.42f), 0.13f));
      });
    case SpriteKind::picture:
      return icon(picture);
    case SpriteKind::spinner:
      return make_spinner();
  }
  // Reached only by a value that matches no case; the result is a default sprite.
  return {};
}

}  // namespace

const Sprite& ui_sprite(SpriteKind kind) {
  // The size relies on `spinner` having the highest value in the enum; a kind numbered above it
  // would index past the end.
  static std::array<Sprite, static_cast<size_t>(SpriteKind::spinner) + 1> sprites;
  Sprite& sprite = sprites[static_cast<size_t>(kind)];
  if (!sprite) sprite = make(kind);
  return sprite;
}

uint64_t new_ui_texture_id() {
  // Starts at 1, so an id handed out differs from the 0 of a default `UiTexture`. The atomic
  // increment gives concurrent callers different ids.
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace sky
