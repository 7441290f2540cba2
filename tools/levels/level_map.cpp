/*
 * Paints a level's data and the results of its checks into an RGBA pixel buffer, seen from above,
 * and can write that buffer out as a PNG. `draw_level_map` builds one `Canvas`, passes it through
 * the draw functions from the track up to the labels, and then moves the finished image out.
 * `Canvas` alone knows how world x and z become pixels: it cuts the level into columns and clips
 * what is drawn, so the draw functions mostly speak in world units. Layers are blended straight
 * into the same pixels, so the order of the calls decides what stays visible.
 */
#include "tools/levels/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/state/level_rules.h"
#include "tools/levels/level_geometry.h"

// stb's headers: the image writer's implementation comes with the stb library; the bitmap font is all
// static functions, some of which this file does not call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace sky {
namespace {

constexpr float k_half_view = 6.0f;  // x from -6 to 6 is drawn
constexpr int k_profile_width = 50;  // the side profile beside each column
constexpr int k_column_gap = 16;
constexpr int k_margin = 10;
// The title at y 4 and the two text lines at y 20 and 30 are drawn in this strip, so the columns
// start below it.
constexpr int k_header = 44;
constexpr float k_before = 8.0f;  // world units drawn before the start and after the finish
constexpr float k_after = 12.0f;

using Rgb = glm::vec3;

// Splits 0xRRGGBB into channels from 0 to 1, the range `blend` expects: 0x4ee07a gives 78/255,
// 224/255 and 122/255.
Rgb hex(unsigned rgb) {
  return Rgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
}

const Rgb k_white{1.0f};
const Rgb k_black{0.0f};
const Rgb k_corridor = hex(0x4ee07a);
const Rgb k_no_revive = hex(0xe040fb);
const Rgb k_long_path = hex(0xffc400);
const Rgb k_safe = hex(0x3ddc84);
const Rgb k_unsafe = hex(0xff1744);
const Rgb k_grey = hex(0x9e9e9e);
const Rgb k_start = hex(0x44dd66);
const Rgb k_left_profile = hex(0xffffff);
const Rgb k_right_profile = hex(0x8fd3ff);

// Holds the image and the mapping from world to pixels. World z is cut into columns of `column_`
// units, and a point is placed by finding its column first and then its offset inside it. It keeps
// a reference to the level, so the level must outlive it.
class Canvas final {
 public:
  Canvas(const LevelData& level, const MapOptions& options)
      : level_(level), scale_(options.scale), column_(options.column) {
    // The default `from` and `to` lie far outside a level, so the start and finish with their
    // margins win. The end is kept at least one unit past the beginning, so a stretch that is
    // empty or reversed still gives a valid image.
    z_begin_ = std::max(level.start.position.z - k_before, options.from);
    const float z_end = std::max(z_begin_ + 1.0f, std::min(level.finish.position.z + k_after, options.to));
    z_end_ = z_end;
    // With the default options, a start at z 0 and a finish at z 200 draw -8 to 212: 220 units, so
    // 3 columns. Each is 120 + 6 + 50 + 16 = 192 pixels wide, which makes the image 20 + 3 * 192 -
    // 16 = 580 wide and 44 + 1000 + 10 = 1054 high.
    columns_ = std::max(1, static_cast<int>(std::ceil((z_end - z_begin_) / column_)));
    // The 6 pixels between the map and its profile are also written in `profile_x`; the two must
    // change together.
    column_width_ = static_cast<int>(2.0f * k_half_view * scale_) + 6 + k_profile_width + k_column_gap;
    image_.width = 2 * k_margin + columns_ * column_width_ - k_column_gap;
    image_.height = k_header + static_cast<int>(column_ * scale_) + k_margin;
    // Filling with 255 makes the image opaque. `blend` writes only the three colour bytes, so the
    // alpha byte keeps this value.
    image_.rgba.assign(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4, 255);
    // A darkened sky keeps the track and the colours readable.
    fill_px(0, 0, image_.width, image_.height, glm::mix(level.look.sky_top, k_black, 0.45f), 1.0f);
    for (int c = 0; c < columns_; ++c) {
      fill_px(column_x(c), k_header, column_x(c) + static_cast<int>(2.0f * k_half_view * scale_),
              k_header + static_cast<int>(column_ * scale_), glm::mix(level.look.sky_bottom, k_black, 0.55f),
              1.0f);
    }
  }

  // Moves the pixels out, so it must be the last use of the canvas: the width and height stay
  // behind while the buffer does not, and a later `blend` would pass its bounds test and index
  // into nothing.
  MapImage take() { return std::move(image_); }
  float scale() const { return scale_; }
  float column() const { return column_; }
  float z_end() const { return z_end_; }
  bool shows(float z) const { return z >= z_begin_ && z <= z_end_; }
  int columns() const { return columns_; }
  float z_begin() const { return z_begin_; }
  int column_x(int c) const { return k_margin + c * column_width_; }
  int profile_x(int c) const { return column_x(c) + static_cast<int>(2.0f * k_half_view * scale_) + 6; }
  // The clamp matters at the far end: when the stretch is exactly 200 units in two columns, z_end_
  // would fall in column 2, and is put at the top of column 1 instead.
  int column_of(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - z_begin_) / column_)), 0, columns_ - 1);
  }
  float column_z0(int c) const { return z_begin_ + column_ * static_cast<float>(c); }
  float px(int c, float x) const { return static_cast<float>(column_x(c)) + (x + k_half_view) * scale_; }
  // Image rows run downwards while z runs upwards, so a column's lowest z is at its bottom and a
  // larger z gives a smaller y.
  float py(int c, float z) const { return k_header + (column_ - (z - column_z0(c))) * scale_; }

  // Mixes a colour into one pixel and ignores positions outside the image, so shapes may run over
  // the border. Painting white at alpha 0.5 over black stores 128; painting it again goes on from
  // there, so overlapping shapes add up.
  void blend(int x, int y, const Rgb& color, float alpha) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    unsigned char* p =
        &image_
             .rgba[(static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)) * 4];
    for (int i = 0; i < 3; ++i) {
      const float now = static_cast<float>(p[i]) / 255.0f;
      const float mixed = now + (std::clamp(color[i], 0.0f, 1.0f) - now) * alpha;
      p[i] = static_cast<unsigned char>(std::lround(mixed * 255.0f));
    }
  }

  // The right and bottom limits are exclusive. Limits are cut to the image before the loops, so a
  // large rectangle costs no more than the pixels it covers.
  void fill_px(int x0, int y0, int x1, int y1, const Rgb& color, float alpha) {
    for (int y = std::max(0, y0); y < std::min(image_.height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(image_.width, x1); ++x) blend(x, y, color, alpha);
    }
  }

  // A world rectangle across x0..x1 and z0..z1, split over the columns it runs through.
  void rect(float x0, float x1, float z0, float z1, const Rgb& color, float alpha, bool outline = false) {
    // Cutting to the drawn stretch comes before `column_of`, which would otherwise clamp a far-off
    // z into the first or last column. A rectangle with no length in z is kept and becomes one
    // pixel row, but one with no width in x is dropped.
    z0 = std::max(z0, z_begin_);
    z1 = std::min(z1, z_end_);
    if (z1 < z0) return;
    x0 = std::max(x0, -k_half_view);
    x1 = std::min(x1, k_half_view);
    if (x1 <= x0) return;
    for (int c = column_of(z0); c <= column_of(z1); ++c) {
      // Takes the part of the rectangle inside this column. With columns starting at z 0 and the
      // default scale, z 90 to 110 becomes 90 to 100 at the top of column 0 (y 44 to 144) and 100
      // to 110 at the bottom of column 1 (y 944 to 1044). An outline is closed around each part.
      const float a = std::max(z0, column_z0(c)), b = std::min(z1, column_z0(c) + column_);
      if (b < a) continue;
      const int X0 = static_cast<int>(std::floor(px(c, x0))),
                X1 = std::max(X0 + 1, static_cast<int>(std::ceil(px(c, x1))));
      // The larger z, `b`, gives the upper edge. Rounding outwards and forcing at least one pixel
      // keeps thin shapes visible at small scales.
      const int Y0 = static_cast<int>(std::floor(py(c, b))),
                Y1 = std::max(Y0 + 1, static_cast<int>(std::ceil(py(c, a))));
      if (!outline) {
        fill_px(X0, Y0, X1, Y1, color, alpha);
        continue;
      }
      fill_px(X0, Y0, X1, Y0 + 1, color, alpha);
      fill_px(X0, Y1 - 1, X1, Y1, color, alpha);
      fill_px(X0, Y0, X0 + 1, Y1, color, alpha);
      fill_px(X1 - 1, Y0, X1, Y1, color, alpha);
    }
  }

  // A world line from (x0, z0) to (x1, z1), one pixel wide, dashed when asked.
  void line(float x0, float z0, float x1, float z1, const Rgb& color, float alpha, int dash = 0) {
    // Takes about two samples per pixel of length so that the line has no holes. Neighbouring
    // samples often hit the same pixel and blend twice, so a faint line comes out stronger than
    // its alpha says.
    const float length = std::hypot(x1 - x0, z1 - z0) * scale_;
    const int n = std::max(1, static_cast<int>(length * 2.0f));
    for (int i = 0; i <= n; ++i) {
      // With two samples a pixel, `dash` is the length in pixels of both the strokes and the gaps:
      // for 3, samples 0 to 5 are drawn and 6 to 11 are skipped.
      if (dash > 0 && (i / (2 * dash)) % 2 == 1) continue;
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float x = x0 + (x1 - x0) * t, z = z0 + (z1 - z0) * t;
      if (x < -k_half_view || x > k_half_view || !shows(z)) continue;
      // The column is found per sample, so a line that passes the end of one column goes on at the
      // foot of the next.
      const int c = column_of(z);
      blend(static_cast<int>(px(c, x)), static_cast<int>(py(c, z)), color, alpha);
    }
  }

  // The radius is in pixels, unlike the world units of `rect`. Only the centre's z is tested, so a
  // dot near a column's edge may spill past it. A radius of 0.8 leaves a single pixel, and 1.5
  // gives a block of 3 by 3.
  void dot(float x, float z, float radius_px, const Rgb& color, float alpha) {
    if (!shows(z)) return;
    const int c = column_of(z);
    const float cx = px(c, x), cy = py(c, z);
    const int r = static_cast<int>(std::ceil(radius_px));
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (static_cast<float>(dx * dx + dy * dy) <= radius_px * radius_px) {
          blend(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, color, alpha);
        }
      }
    }
  }

  // Keeps the pixels whose horizontal and vertical steps add up to at most `r`; a radius of 3
  // covers 25 pixels.
  void diamond(float x, float z, int r, const Rgb& color) {
    if (!shows(z)) return;
    const int c = column_of(z);
    const int cx = static_cast<int>(px(c, x)), cy = static_cast<int>(py(c, z));
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (std::abs(dx) + std::abs(dy) <= r) blend(cx + dx, cy + dy, color, 1.0f);
      }
    }
  }

  // Lets stb lay the words out as rectangles in its own units and fills each one as pixels,
  // enlarged by whole factors. The buffer is shared by all calls, so only one thread may draw text
  // at a time.
  void text(int x, int y, const std::string& words, const Rgb& color, int scale = 1) {
    static char buffer[60000];
    // stb takes a pointer to mutable characters, hence the copy.
    std::string copy = words;
    const int quads = stb_easy_font_print(0.0f, 0.0f, copy.data(), nullptr, buffer, sizeof buffer);
    for (int q = 0; q < quads; ++q) {
      // A quad is four vertices of 16 bytes: three floats and a packed colour. Floats 0 and 1 are
      // the first corner, and 8 and 9 belong to the third vertex, the corner opposite. The packed
      // colour is not read.
      const float* v = reinterpret_cast<const float*>(buffer + q * 64);
      const float qx0 = v[0], qy0 = v[1], qx1 = v[8], qy1 = v[9];
      fill_px(x + static_cast<int>(qx0) * scale, y + static_cast<int>(qy0) * scale,
              x + static_cast<int>(qx1) * scale, y + static_cast<int>(qy1) * scale, color, 1.0f);
    }
  }

  const LevelData& level() const { return level_; }

 private:
  const LevelData& level_;
  float scale_;
  float column_;
  MapImage image_;
  float z_begin_ = 0.0f;
  float z_end_ = 0.0f;
  int columns_ = 1;
  int column_width_ = 0;
};

// `format` must hold exactly one conversion for a double, such as "%.0f"; counts are passed as
// doubles for that reason. Text beyond 63 characters is cut off.
std::string number(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

void draw_track(Canvas& canvas, const LevelData& level) {
  // The height of a top face on which a ball's centre is at its resting height; rises and dips are
  // measured from it.
  const float rest_top = rest_height(level.level) - k_ball_radius;
  for (const TrackPiece& piece : level.track) {
    const TopFace face = top_face(piece);
    // Shaded by height in slices: higher track reads lighter, dips darker.
    for (float z = face.z0; z < face.z1; z += 0.5f) {
      const float z1 = std::min(face.z1, z + 0.5f);
      const float rise = face.height_at((z + z1) * 0.5f) - rest_top;
      // The track's own colour, a little darker, so that the ways drawn over it stay readable.
      const Rgb base = glm::mix(level.look.track, k_black, 0.3f);
      // A rise of 2.5 mixes in 30% white and a dip of 1 mixes in 25% black. Both stop at 60%, so
      // very high or low track keeps some of its own colour.
      const Rgb shade = rise >= 0.0f ? glm::mix(base, k_white, std::min(0.6f, rise * 0.12f))
                                     : glm::mix(base, k_black, std::min(0.6f, -rise * 0.25f));
      canvas.rect(face.x0, face.x1, z, z1, shade, 1.0f);
    }
    // Drawn after the slices, which are opaque and would cover it.
    canvas.rect(face.x0, face.x1, face.z0, face.z1, level.look.edge, 1.0f, true);
  }
}

void draw_corridors(Canvas& canvas, const LevelAnalysis& analysis) {
  for (const BallWays& ways : analysis.balls) {
    // Takes every second sample and draws it two steps long, which halves the work and leaves no
    // gaps. `viable` is read with the index of `reach`, so it must be at least as long.
    for (size_t k = 0; k < ways.reach.size(); k += 2) {
      const IntervalSet safe = ways.reach[k].intersect(ways.viable[k]);
      const float z = analysis.z_at(k);
      for (const Interval& part : safe.parts()) {
        // `rect` drops shapes without width, so a way that narrows to a single point is widened to
        // 0.05 to stay on the map.
        canvas.rect(part.lo, std::max(part.hi, part.lo + 0.05f), z, z + analysis.step * 2.0f, k_corridor,
                    0.5f);
      }
    }
  }
}

void draw_ranges(Canvas& canvas, const LevelData& level) {
  const float z0 = level.start.position.z, z1 = level.finish.position.z;
  for (float x : {level.tunables.left.minX, level.tunables.left.maxX, level.tunables.right.minX,
                  level.tunables.right.maxX}) {
    canvas.line(x, z0, x, z1, k_white, 0.3f, 3);
  }
  // Seconds times forward speed gives the distance of the calm run-up. The seconds come from a
  // default `CheckSettings`, not from the analysis, so other settings used there do not move this
  // line.
  const float calm = z0 + CheckSettings{}.calm_seconds * level.tunables.forwSpeed;
  canvas.line(-3.0f, calm, 3.0f, calm, k_white, 0.8f, 2);
}

void draw_zones(Canvas& canvas, const LevelData& level) {
  for (const Zone& zone : level.zones) {
    const Box& b = zone.box;
    const Rgb color = zone.kind == ZoneKind::longpath ? k_long_path : k_no_revive;
    const float x0 = b.position.x - b.size.x * 0.5f, x1 = b.position.x + b.size.x * 0.5f;
    const float z0 = b.position.z - b.size.z * 0.5f, z1 = b.position.z + b.size.z * 0.5f;
    canvas.rect(x0, x1, z0, z1, color, 0.45f);
    canvas.rect(x0, x1, z0, z1, color, 1.0f, true);
    // From the zone on, its mark holds for the rest of the level: a thin band at the track's edge shows it.
    canvas.rect(k_half_view - 0.35f, k_half_view - 0.15f, z0, level.finish.position.z, color, 0.8f);
    if (zone.enemy) {
      const Box& e = *zone.enemy;
      const float ex0 = e.position.x - e.size.x * 0.5f, ex1 = e.position.x + e.size.x * 0.5f;
      const float ez0 = e.position.z - e.size.z * 0.5f, ez1 = e.position.z + e.size.z * 0.5f;
      canvas.rect(ex0, ex1, ez0, ez1, level.look.obstacle, 0.55f);
      canvas.rect(ex0, ex1, ez0, ez1, k_long_path, 1.0f, true);
      // Joins the far end of the zone to the near side of its enemy, to show which gate the enemy
      // belongs to.
      canvas.line(b.position.x, z1, e.position.x, ez0, k_long_path, 0.9f, 2);
    }
  }
}

void draw_obstacles(Canvas& canvas, const LevelData& level) {
  const Rgb color = level.look.obstacle;
  for (const Obstacle& o : level.obstacles) {
    const float z0 = o.position.z - o.size.z * 0.5f, z1 = o.position.z + o.size.z * 0.5f;
    switch (o.kind) {
      case ObstacleKind::static_block:
        canvas.rect(o.position.x - o.size.x * 0.5f, o.position.x + o.size.x * 0.5f, z0, z1, color, 1.0f);
        break;
      case ObstacleKind::shuttle: {
        // Only the sideways extent of the sweep is used; the z extent stays that of the obstacle
        // itself. The faint sweep goes down first so that the solid box at its starting place and
        // the glide line stay visible on top.
        const Box sweep = sweep_box(o);
        canvas.rect(sweep.position.x - sweep.size.x * 0.5f, sweep.position.x + sweep.size.x * 0.5f, z0, z1,
                    color, 0.3f);
        canvas.rect(sweep.position.x - sweep.size.x * 0.5f, sweep.position.x + sweep.size.x * 0.5f, z0, z1,
                    color, 0.9f, true);
        canvas.rect(o.position.x - o.size.x * 0.5f, o.position.x + o.size.x * 0.5f, z0, z1, color, 1.0f);
        canvas.line(o.from.x, o.position.z, o.to.x, o.position.z, k_white, 0.9f);
        canvas.dot(o.from.x, o.position.z, 1.5f, k_white, 1.0f);
        canvas.dot(o.to.x, o.position.z, 1.5f, k_white, 1.0f);
        break;
      }
      case ObstacleKind::spinner: {
        // What the turning bar reaches at a resting ball's height, then the bar itself at its start.
        const float ball_y = rest_height(level.level);
        const auto top = surface_at(level, o.position.x, o.position.z);
        // The reach depends on height, so it is asked at the height of a ball resting on the track
        // under the hub, or at the level's resting height when there is no track there.
        const float y = top ? *top + k_ball_radius : ball_y;
        // With no clearance the span is where a ball's centre is blocked, so it already includes
        // the ball's radius sideways; the z extent is widened by the same radius to match.
        if (const auto reach = blocked_span(o, z0, z1, y, 0.0f)) {
          canvas.rect(reach->lo, reach->hi, z0 - k_ball_radius, z1 + k_ball_radius, color, 0.25f);
        }
        // A clearance of minus the radius cancels the ball's size, which leaves the sideways span
        // of the bar alone.
        if (const auto span = blocked_span(o, z0, z1, y, -k_ball_radius)) {
          canvas.rect(span->lo, span->hi, z0 - 0.1f, z1 + 0.1f, color, 0.7f);
          canvas.rect(span->lo, span->hi, z0 - 0.1f, z1 + 0.1f, color, 1.0f, true);
        }
        const float half = o.size.x * 0.5f * std::cos(glm::radians(o.angle));
        canvas.line(o.position.x - half, o.position.z, o.position.x + half, o.position.z, k_white, 1.0f);
        canvas.dot(o.position.x, o.position.z, 2.5f, color, 1.0f);
        break;
      }
    }
  }
}

void draw_gems(Canvas& canvas, const LevelData& level) {
  for (const Gem& gem : level.gems) {
    canvas.diamond(gem.position.x, gem.position.z, 3, level.look.gem);
    // The white mark is a single pixel and must follow the diamond, which would paint over it.
    if (gem.under_points) canvas.dot(gem.position.x, gem.position.z, 0.8f, k_white, 1.0f);
  }
}

void draw_start_and_finish(Canvas& canvas, const LevelData& level) {
  const LevelStart& s = level.start;
  canvas.rect(-2.6f, 2.6f, s.position.z - 0.1f, s.position.z + 0.1f, k_start, 1.0f);
  // `dot` wants pixels, so the radius is multiplied by the scale to show the balls at their true
  // size.
  canvas.dot(s.left_x, s.position.z, k_ball_radius * canvas.scale(), k_white, 0.9f);
  canvas.dot(s.right_x, s.position.z, k_ball_radius * canvas.scale(), k_white, 0.9f);
  const Box& f = level.finish;
  const float x0 = f.position.x - f.size.x * 0.5f, z0 = f.position.z - f.size.z * 0.5f;
  // Draws a chequered band of squares half a unit wide in two rows. The count is rounded down, so
  // a finish 5.2 wide gets 10 squares covering 5.0.
  for (int i = 0; i < static_cast<int>(f.size.x / 0.5f); ++i) {
    for (int j = 0; j < 2; ++j) {
      const Rgb c = (i + j) % 2 == 0 ? k_white : k_black;
      canvas.rect(x0 + 0.5f * static_cast<float>(i), x0 + 0.5f * static_cast<float>(i + 1),
                  z0 + f.size.z * 0.5f * static_cast<float>(j),
                  z0 + f.size.z * 0.5f * static_cast<float>(j + 1), c, 1.0f);
    }
  }
}

void draw_ends(Canvas& canvas, const LevelAnalysis& analysis) {
  for (const RunEnd& end : analysis.ends) {
    // `revive` is tested first, so `safe` has no effect on the colour of an end without a revive.
    const Rgb color = !end.revive ? k_grey : end.safe ? k_safe : k_unsafe;
    // Falls get a lane of their own at x 4.9 to 5.15 and other ends one at 5.2 to 5.45, so both
    // stay readable at the same z and clear of the zone band at 5.65.
    const float x0 = end.kind == EndKind::fall ? k_half_view - 1.1f : k_half_view - 0.8f;
    canvas.rect(x0, x0 + 0.25f, end.z0, std::max(end.z1, end.z0 + 0.2f), color, 1.0f);
  }
}

// Plots height sideways, higher to the right, against the same z as the map beside it. The limits
// are taken over the whole track, even when only a stretch is drawn, so heights compare across
// columns and between partial maps.
void draw_profile(Canvas& canvas, const LevelData& level) {
  const float rest_top = rest_height(level.level) - k_ball_radius;
  float lo = rest_top - 1.5f, hi = rest_top + 1.5f;
  for (const TrackPiece& piece : level.track) {
    const TopFace face = top_face(piece);
    lo = std::min({lo, face.y0 - 0.5f, face.y1 - 0.5f});
    hi = std::max({hi, face.y0 + 0.5f, face.y1 + 0.5f});
  }
  // The range is at least 3 units, so a flat level would get 50 / 3 = 16.7 pixels a unit and is
  // held to 15; a range of 8 gets 6.25.
  const float per_unit = std::min(15.0f, static_cast<float>(k_profile_width) / (hi - lo));
  const auto at = [&](int c, float y) { return canvas.profile_x(c) + static_cast<int>((y - lo) * per_unit); };
  for (int c = 0; c < canvas.columns(); ++c) {
    const int top_px = k_header, bottom_px = k_header + static_cast<int>(canvas.column() * canvas.scale());
    canvas.fill_px(canvas.profile_x(c), top_px, canvas.profile_x(c) + k_profile_width, bottom_px, k_black,
                   0.35f);
    // Where a revive may land: from the resting track height down to a metre below it.
    canvas.fill_px(at(c, rest_top - 1.0f), top_px, at(c, rest_top) + 1, bottom_px, k_safe, 0.18f);
    canvas.fill_px(at(c, rest_top), top_px, at(c, rest_top) + 1, bottom_px, k_safe, 0.7f);
  }
  // A step of 0.1 is one pixel row at the default scale; a larger scale spaces the points apart. A
  // gap in the track leaves its rows without a point.
  for (float z = canvas.z_begin(); z < canvas.z_end(); z += 0.1f) {
    const int c = canvas.column_of(z);
    const int y = static_cast<int>(canvas.py(c, z));
    const auto left = surface_at(level, -1.2f, z), right = surface_at(level, 1.2f, z);
    // The right side goes first, so where both are equally high the left side's white is what
    // shows.
    if (right) canvas.blend(at(c, *right), y, k_right_profile, 1.0f);
    if (left) canvas.blend(at(c, *left), y, k_left_profile, 1.0f);
  }
}

void draw_labels(Canvas& canvas, const LevelData& level, const LevelAnalysis& analysis) {
  for (int c = 0; c < canvas.columns(); ++c) {
    // Starts at the first multiple of ten in the column: one that begins at z 92 is marked from
    // 100 to 190. `fill_px` does not clip by z, so the last column is marked to its full height,
    // even past the drawn stretch.
    for (float z = std::ceil(canvas.column_z0(c) / 10.0f) * 10.0f; z < canvas.column_z0(c) + canvas.column();
         z += 10.0f) {
      const int y = static_cast<int>(canvas.py(c, z));
      canvas.fill_px(canvas.column_x(c), y, canvas.column_x(c) + 6, y + 1, k_white, 0.8f);
      canvas.text(canvas.column_x(c) + 1, y + 2, number("%.0f", z), k_white);
    }
  }
  int points = 0;
  for (const Gem& g : level.gems) points += g.under_points ? 1 : 0;
  // The conditional below picks one of these counters itself and increments it, so a run end is
  // counted once, by the same order of tests as its colour in `draw_ends`.
  int safe = 0, none = 0, bad = 0;
  for (const RunEnd& e : analysis.ends) {
    (!e.revive ? none : e.safe ? safe : bad)++;
  }
  canvas.text(k_margin, 4, "LEVEL " + number("%02.0f", level.level), k_white, 2);
  canvas.text(k_margin + 110, 8, level.idea, k_white);
  const std::string pace =
      "forwSpeed " + number("%.1f", level.tunables.forwSpeed) + "  sideSpeed " +
      number("%.1f", level.tunables.sideSpeed) + "  touch " + number("%.2f", level.tunables.speed) + "  " +
      number("%.1f s", analysis.seconds) + "  length " + number("%.0f", level.length) + "  gems " +
      number("%.0f", static_cast<double>(level.gems.size())) + (points > 0 ? " under Points" : "");
  const std::string ends =
      "run ends " + number("%.0f safe", safe) + number(", %.0f no-revive", none) +
      number(", %.0f unsafe", bad) +
      (analysis.ok() ? "  checks ok"
                     : "  checks: " + number("%.0f faults", static_cast<double>(analysis.failures.size())));
  canvas.text(k_margin, 20, pace, k_white);
  canvas.text(k_margin, 30, ends, analysis.ok() ? k_white : k_unsafe);
}

}  // namespace

MapImage draw_level_map(const LevelData& level, const LevelAnalysis& analysis, const MapOptions& options) {
  // The track is opaque and must come first; the see-through ways and zones follow, then the
  // obstacles, gems and marks that have to stay sharp on top of them.
  Canvas canvas(level, options);
  draw_track(canvas, level);
  draw_corridors(canvas, analysis);
  draw_ranges(canvas, level);
  draw_zones(canvas, level);
  draw_obstacles(canvas, level);
  draw_gems(canvas, level);
  draw_start_and_finish(canvas, level);
  draw_ends(canvas, analysis);
  draw_profile(canvas, level);
  draw_labels(canvas, level, analysis);
  return canvas.take();
}

// The last argument is the length of a row in bytes. `rgba` must hold width * height * 4 bytes, as
// the canvas allocates it, because stb reads that many without checking.
bool write_png(const MapImage& image, const std::filesystem::path& path) {
  return stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4) != 0;
}

}  // namespace sky
