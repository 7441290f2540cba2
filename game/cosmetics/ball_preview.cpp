#include "game/cosmetics/ball_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/material.h"
#include "platform/ui/sprite.h"

namespace sky {
namespace {

constexpr float k_pi = 3.14159265f;
constexpr float k_redraw_seconds = 1.0f / 30.0f;

// The renderer's day light, seen from the front: the preview must look like the ball in play.
const glm::vec3 k_to_light = glm::normalize(glm::vec3(-0.45f, 0.75f, 0.55f));
constexpr glm::vec3 k_light_color{1.0f, 0.96f, 0.9f};
constexpr glm::vec3 k_ambient{0.5f, 0.5f, 0.56f};
constexpr glm::vec3 k_sky_top{0.3f, 0.56f, 0.96f};
constexpr glm::vec3 k_haze{0.84f, 0.91f, 1.0f};

// The ball shader's pattern before its edge is softened: positive inside the pattern.
float pattern_field(glm::vec3 d, SkinPattern kind, float scale) {
  switch (kind) {
    case SkinPattern::stripes:
      // At scale 1 the sine runs through three full waves from y = -1 to 1, which gives three
      // stripes.
      return std::sin(d.y * k_pi * 3.0f * scale);
    case SkinPattern::checks: {
      // Longitude spans -4 to 4 and latitude 0 to 4, and each sine changes sign at whole numbers,
      // so at scale 1 the checks are 45 degrees on a side. The product is positive where both
      // signs agree. The clamp keeps rounding in `d.y` from making acos return NaN.
      const float lon = std::atan2(d.z, d.x) / k_pi * 4.0f * scale;
      const float lat = std::acos(std::clamp(d.y, -1.0f, 1.0f)) / k_pi * 4.0f * scale;
      return std::sin(lon * k_pi) * std::sin(lat * k_pi);
    }
    case SkinPattern::dots: {
      const glm::vec3 a = glm::abs(d);
      // The largest of these dot products is the cosine of the angle to the nearest of 14
      // directions: the 6 axes and the 8 cube corners, folded together by abs. Above 0.92, within
      // about 23 degrees, lies a dot. `scale` has no effect here.
      return std::max(std::max(std::max(a.x, a.y), a.z), glm::dot(a, glm::vec3(0.57735f))) - 0.92f;
    }
    case SkinPattern::band:
      // At scale 1 the band covers |x| below 0.3, a belt around the middle of the ball.
      return 0.3f * scale - std::abs(d.x);
    case SkinPattern::none:
      break;
  }
  return -1.0f;
}

// `e0` and `e1` must differ, or the division breaks down; the pattern edge below keeps its width
// above zero for this reason.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Directions at or below the horizon give pure haze; the full sky colour is reached at y = 0.5, 30
// degrees up.
glm::vec3 sky(glm::vec3 d) {
  return glm::mix(k_haze, k_sky_top, smoothstep(0.0f, 0.5f, d.y));
}

// Premultiplied "over".
void blend(glm::vec4& dst, glm::vec3 color, float alpha) {
  dst = glm::vec4(color * alpha, alpha) + dst * (1.0f - alpha);
}

// Rolls about the x axis (towards the viewer, as in play), then tilts so stripes and bands read at a slant.
glm::mat3 roll_matrix(float roll) {
  // The matrix takes a direction from the view into the ball's own frame, where the pattern lives.
  // It is therefore the inverse of the ball's movement, and the tilt acts on the normal before the
  // roll does. glm takes the numbers column by column.
  const float c = std::cos(roll), s = std::sin(roll);
  const glm::mat3 roll_x(1, 0, 0, 0, c, s, 0, -s, c);
  const float tc = std::cos(0.45f), ts = std::sin(0.45f);
  const glm::mat3 tilt_z(tc, ts, 0, -ts, tc, 0, 0, 0, 1);
  return roll_x * tilt_z;
}

}  // namespace

void draw_ball_preview(UiTexture& texture, const Material& material, const TrailColors& trail,
                       float roll_radians) {
  const int n = texture.width;
  const float size = static_cast<float>(n);
  std::vector<glm::vec4> pixels(static_cast<size_t>(n) * static_cast<size_t>(texture.height),
                                glm::vec4(0.0f));
  // The layout scales with the width alone. At 192 pixels the centre is about (107.5, 84.5) and
  // the radius 61.4, which leaves room at the lower left for the trail. Image y grows downwards.
  const glm::vec2 centre(size * 0.56f, size * 0.44f);
  const float radius = size * 0.32f;

  // Soft shadow on the card below the ball.
  for (int y = 0; y < texture.height; ++y)
    for (int x = 0; x < n; ++x) {
      const glm::vec2 p = (glm::vec2(x + 0.5f, y + 0.5f) - (centre + glm::vec2(0.0f, radius * 1.02f))) /
                          glm::vec2(radius * 0.85f, radius * 0.2f);
      const float a = 0.28f * (1.0f - smoothstep(0.3f, 1.0f, glm::length(p)));
      if (a > 0.0f) blend(pixels[static_cast<size_t>(y * n + x)], glm::vec3(0.12f, 0.08f, 0.3f), a);
    }

  // The trail streams away to the lower left, narrowing and fading into its end colour.
  const glm::vec2 tail = glm::normalize(glm::vec2(-0.8f, 0.62f));
  const float tail_length = size * 0.7f;
  for (int y = 0; y < texture.height; ++y)
    for (int x = 0; x < n; ++x) {
      const glm::vec2 p = glm::vec2(x + 0.5f, y + 0.5f) - centre;
      // `tail` has length 1, so the dot product is a distance in pixels along the trail, and the
      // cross product below is the distance from its middle line. The trail starts at the ball's
      // centre; the ball, painted later, covers that end.
      const float along = glm::dot(p, tail) / tail_length;
      if (along <= 0.0f || along >= 1.0f) continue;
      const float across = std::abs(p.x * tail.y - p.y * tail.x);
      const float half_width = radius * glm::mix(0.9f, 0.1f, along);
      const float edge = std::clamp(half_width - across + 0.5f, 0.0f, 1.0f);
      const glm::vec4 c = glm::mix(trail.start, trail.end, along);
      if (edge > 0.0f) blend(pixels[static_cast<size_t>(y * n + x)], glm::vec3(c), c.a * edge);
    }

  // The ball: the pattern field first, so its edges can be softened over a pixel like the shader's fwidth.
  const glm::mat3 to_object = roll_matrix(roll_radians);
  std::vector<float> field(pixels.size(), -1.0f);
  std::vector<glm::vec3> normals(pixels.size(), glm::vec3(0.0f));
  // Two extra pixels past the rim get a real field value. A pixel is painted up to half a pixel
  // outside and compares itself with neighbours one pixel further, so without this margin the
  // filler -1 would blur the pattern at the rim.
  const float outer = 1.0f + 2.0f / radius;
  for (int y = 0; y < texture.height; ++y)
    for (int x = 0; x < n; ++x) {
      const glm::vec2 q = (glm::vec2(x + 0.5f, y + 0.5f) - centre) / radius;
      const float r2 = q.x * q.x + q.y * q.y;
      if (r2 > outer * outer) continue;
      // A pixel just past the rim takes the rim's normal, so the softened edge shades like the rim.
      const float len = std::sqrt(r2);
      const size_t i = static_cast<size_t>(y * n + x);
      // The y sign flips because image rows run down while the light and sky have y up. The
      // division by `len` happens only from the rim outwards, so it never meets zero at the
      // centre.
      normals[i] =
          r2 < 1.0f ? glm::vec3(q.x, -q.y, std::sqrt(1.0f - r2)) : glm::vec3(q.x / len, -q.y / len, 0.0f);
      field[i] =
          pattern_field(glm::normalize(to_object * normals[i]), material.pattern, material.pattern_scale);
    }
  const glm::vec3 view(0.0f, 0.0f, 1.0f);
  const glm::vec3 half = glm::normalize(k_to_light + view);
  const float gloss = std::clamp(material.glossiness, 0.0f, 1.0f);
  for (int y = 0; y < texture.height; ++y)
    for (int x = 0; x < n; ++x) {
      const size_t i = static_cast<size_t>(y * n + x);
      // Distance to the rim in pixels, positive inside. A pixel centre exactly on the rim gets
      // coverage 0.5.
      const float dist = (1.0f - glm::length((glm::vec2(x + 0.5f, y + 0.5f) - centre) / radius)) * radius;
      const float coverage = std::clamp(dist + 0.5f, 0.0f, 1.0f);
      if (coverage <= 0.0f) continue;
      // The small start value keeps the two ends of the smoothstep apart where the field is flat.
      // The neighbour tests stop the last column and row from reading past the image.
      float w = 1e-4f;
      if (x + 1 < n) w += std::abs(field[i + 1] - field[i]);
      if (y + 1 < texture.height) w += std::abs(field[i + static_cast<size_t>(n)] - field[i]);
      const float in_pattern = material.pattern == SkinPattern::none ? 0.0f : smoothstep(-w, w, field[i]);
      const glm::vec3 normal = normals[i];
      const glm::vec3 albedo = glm::mix(material.base_color, material.pattern_color, in_pattern);
      // Light wraps past the edge of the lit half: a normal at right angles to the light still
      // gets 0.4, and zero is reached only at a dot product of about -0.67.
      const float wrap = std::clamp(glm::dot(normal, k_to_light) * 0.6f + 0.4f, 0.0f, 1.0f);
      glm::vec3 color = albedo * (k_ambient * (0.8f + 0.25f * normal.y) + k_light_color * wrap * 0.72f);
      // Highlights are kept off the side facing away. Gloss makes them both tighter and stronger:
      // 0.85 gives an exponent of about 138.
      if (glm::dot(normal, k_to_light) > 0.0f)
        color +=
            k_light_color *
            (std::pow(std::max(glm::dot(normal, half), 0.0f), glm::mix(12.0f, 160.0f, gloss)) * gloss * 1.1f);
      color += material.emissive;
      // Near 0 facing the viewer and 1 at the rim, so the sky's reflection shows mainly around the
      // outline.
      const float rim = std::pow(1.0f - std::max(normal.z, 0.0f), 3.0f);
      color += sky(glm::reflect(-view, normal)) * rim * (0.15f + 0.35f * gloss);
      blend(pixels[i], glm::clamp(color, 0.0f, 1.0f), coverage);
    }

  // The bytes keep the premultiplied colour that `blend` builds up.
  texture.rgba.resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int c = 0; c < 4; ++c)
      texture.rgba[i * 4 + static_cast<size_t>(c)] =
          static_cast<uint8_t>(std::lround(std::clamp(pixels[i][c], 0.0f, 1.0f) * 255.0f));
  // Raised after the pixels are complete; the texture's id does not change between redraws, so the
  // version is what tells them apart.
  ++texture.version;
}

void BallPreview::awake() {
  image_ = game_object().get<Image>();
  texture_ = std::make_shared<UiTexture>();
  texture_->id = new_ui_texture_id();
  texture_->width = desc_.pixels;
  texture_->height = desc_.pixels;
  // Painted before the image shows it: an object switched on late in a frame is drawn before its update.
  draw();
  if (image_) image_->sprite = Sprite{.texture = texture_};
}

void BallPreview::update() {
  roll_ += desc_.roll_speed * world().delta_time();
  since_draw_ += world().delta_time();
  if (since_draw_ < k_redraw_seconds) return;
  draw();
}

void BallPreview::draw() {
  // Headless, nobody sees the previews: painting them would cost a few milliseconds a frame for nothing.
  if (!texture_ || !world().services().renderer) return;
  since_draw_ = 0.0f;
  PrefStore* prefs = world().services().prefs;
  auto pick = [prefs](int fixed, std::string_view key, int count) {
    const int value = fixed >= 0 ? fixed : (prefs ? prefs->get_int(key, 0) : 0);
    return value >= 0 && value < count ? value : 0;
  };
  const int skin = pick(desc_.skin, k_game_texture, k_skin_count);
  const int theme = pick(desc_.theme, k_game_theme, k_theme_count);
  draw_ball_preview(*texture_, ball_material(skin, theme), theme_trail(theme), roll_);
}

}  // namespace sky
