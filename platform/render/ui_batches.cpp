/*
 * Turns the UI's quad list into vertices and batches for drawing, and keeps a GL texture for each
 * UI image in a cache. find_ui_cover walks the list from its end for an opaque quad that fills the
 * window and stores its index in ui_first. build_ui starts from that index, so the search has to
 * run first for each new list. Both go through ui_texture, which uploads on a change and stamps
 * the frame that the unused-texture sweep reads.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/render/gl_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/draw_list.h"

namespace sky {
namespace {

// The one premultiplied colour every texel that `uv` reaches (with the filter's one-texel border)
// has, if they all have the same.
std::optional<glm::vec4> uniform_texels(const UiTexture& texture, const glm::vec4& uv) {
  // Taking the smaller and the larger end of each axis lets a mirrored quad, whose uv runs
  // backwards, name the same texels. The clamps keep the range inside the image and never empty,
  // even for a uv of a single point.
  const int x0 = std::clamp(static_cast<int>(std::floor(std::min(uv.x, uv.z) * texture.width)) - 1, 0,
                            texture.width - 1);
  const int x1 =
      std::clamp(static_cast<int>(std::ceil(std::max(uv.x, uv.z) * texture.width)), 1, texture.width);
  const int y0 = std::clamp(static_cast<int>(std::floor(std::min(uv.y, uv.w) * texture.height)) - 1, 0,
                            texture.height - 1);
  const int y1 =
      std::clamp(static_cast<int>(std::ceil(std::max(uv.y, uv.w) * texture.height)), 1, texture.height);
  const uint8_t* first = &texture.rgba[(static_cast<size_t>(y0) * texture.width + x0) * 4];
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (std::memcmp(&texture.rgba[(static_cast<size_t>(y) * texture.width + x) * 4], first, 4) != 0)
        return std::nullopt;
  return glm::vec4(first[0], first[1], first[2], first[3]) / 255.0f;
}

}  // namespace

// An image with no area or too few bytes gets `white` and is not uploaded. Otherwise the entry is
// found by id and the pixels are sent only when the version or size differs from the last upload.
GLuint Renderer::Gl::ui_texture(const UiTexture& texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() < static_cast<size_t>(texture.width) * texture.height * 4)
    return white;
  auto [it, fresh] = ui_textures.try_emplace(texture.id);
  UiTextureEntry& entry = it->second;
  if (fresh || entry.version != texture.version || entry.width != texture.width ||
      entry.height != texture.height) {
    if (!entry.texture) {
      glGenTextures(1, &entry.texture);
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      // Only level 0 is ever filled, and GL's default minifying filter wants mipmaps, without
      // which the texture would be incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      glBindTexture(GL_TEXTURE_2D, entry.texture);
    }
    // Rows are packed without padding. Under an alignment of 8 left by another upload, a 3-texel
    // row of 12 bytes would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage of the same size is overwritten in place. This compares with the previous upload, so
    // the entry may only be updated afterwards.
    if (entry.width == texture.width && entry.height == texture.height && !fresh)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture.rgba.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture.rgba.data());
    entry.version = texture.version;
    entry.width = texture.width;
    entry.height = texture.height;
    entry.opaque = true;
    // Alpha is every fourth byte, starting at byte 3; a single texel below 255 ends the scan and
    // marks the whole image as not opaque.
    for (size_t i = 3; i < texture.rgba.size() && entry.opaque; i += 4) entry.opaque = texture.rgba[i] == 255;
  }
  entry.last_used = frame_number;
  return entry.texture;
}

void Renderer::Gl::build_ui() {
  ui_vertices.clear();
  ui_batches.clear();
  const bool one_to_one = window.size() == window.drawable_size();
  // Past k_max_quads the rest of the list, its topmost quads, is left out. Each quad adds four
  // vertices, hence the division.
  if (ui)
    for (size_t i = ui_first; i < ui->quads.size() && ui_vertices.size() / 4 < k_max_quads; ++i)
      add_ui_quad(ui->quads[i], one_to_one);
  drop_unused_ui_textures();
}

void Renderer::Gl::add_ui_quad(const UiQuad& q, bool one_to_one) {
  UiFill fill = UiFill::solid;
  GLuint texture = 0;
  glm::vec4 color = q.color;
  if (q.texture) {
    // A one-colour area needs no texture, so the quad joins the solid batches. For example, a
    // premultiplied texel (0.25, 0.25, 0.25, 0.5) under white at alpha 0.5 becomes straight (0.5,
    // 0.5, 0.5) at alpha 0.25. Zero alpha is handled apart because it cannot be divided by.
    if (const std::optional<glm::vec4> texel = uniform_texels(*q.texture, q.uv)) {
      // Texture times colour, folded into one straight-alpha colour.
      color = texel->a > 0.0f
                  ? glm::vec4(glm::vec3(*texel) / texel->a * glm::vec3(q.color), texel->a * q.color.a)
                  : glm::vec4(0.0f);
    } else {
      texture = ui_texture(*q.texture);
      const glm::vec2 texels(std::abs(q.uv.z - q.uv.x) * q.texture->width,
                             std::abs(q.uv.w - q.uv.y) * q.texture->height);
      // Exact needs one texel per pixel on whole coordinates: 64 x 32 texels on a 64 x 32
      // rectangle at (10, 20) qualify, while x = 10.5 does not. The tolerance absorbs rounding in
      // the uv.
      const bool aligned = one_to_one && q.rotation_degrees == 0.0f && q.rect.x == std::floor(q.rect.x) &&
                           q.rect.y == std::floor(q.rect.y) && std::abs(texels.x - q.rect.z) < 0.01f &&
                           std::abs(texels.y - q.rect.w) < 0.01f;
      fill = aligned ? UiFill::exact : UiFill::filtered;
    }
  }
  const glm::vec2 centre(q.rect.x + q.rect.z * 0.5f, q.rect.y + q.rect.w * 0.5f);
  const glm::vec2 half(q.rect.z * 0.5f, q.rect.w * 0.5f);
  const float turn = glm::radians(q.rotation_degrees);
  const glm::vec2 ax(std::cos(turn), std::sin(turn)), ay(-ax.y, ax.x);  // y down: clockwise on screen
  const auto corner = [&](float sx, float sy) { return centre + ax * (half.x * sx) + ay * (half.y * sy); };
  ui_vertices.push_back({corner(-1, -1), {q.uv.x, q.uv.y}, color});
  ui_vertices.push_back({corner(1, -1), {q.uv.z, q.uv.y}, color});
  ui_vertices.push_back({corner(1, 1), {q.uv.z, q.uv.w}, color});
  ui_vertices.push_back({corner(-1, 1), {q.uv.x, q.uv.w}, color});
  const auto index = static_cast<GLsizei>(ui_vertices.size() / 4 - 1);
  // Only the last batch may grow, since joining an earlier one would change which quad lies on
  // top: solid, textured, solid stays three batches.
  if (!ui_batches.empty() && ui_batches.back().fill == fill && ui_batches.back().texture == texture)
    ++ui_batches.back().quads;
  else
    ui_batches.push_back({fill, texture, index, 1});
}

// Textures the UI stopped using (a removed label) go after a few seconds unseen.
void Renderer::Gl::drop_unused_ui_textures() {
  constexpr uint64_t k_unused_frames = 600;
  // The sweep runs on every 600th frame only, so a texture goes 600 to 1199 frames after its last
  // use: one last used in frame 601 survives frame 1200 and goes at 1800.
  if (frame_number % k_unused_frames != 0) return;
  std::erase_if(ui_textures, [&](auto& pair) {
    if (frame_number - pair.second.last_used < k_unused_frames) return false;
    glDeleteTextures(1, &pair.second.texture);
    return true;
  });
}

bool Renderer::Gl::find_ui_cover() {
  ui_window = glm::vec2(glm::max(window.size(), glm::ivec2(1)));
  ui_first = 0;
  // The index drops before the body runs, so three quads are visited as 2, 1, 0 and an empty or
  // null list is not entered.
  for (size_t i = ui ? ui->quads.size() : 0; i-- > 0;)
    if (covers_window(ui->quads[i])) {
      ui_first = i;
      return true;
    }
  return false;
}

// Full opacity over every pixel of the window: nothing drawn before the quad shows through it.
bool Renderer::Gl::covers_window(const UiQuad& q) {
  if (q.rotation_degrees != 0.0f || q.color.a < 1.0f || q.rect.x > 0.0f || q.rect.y > 0.0f ||
      q.rect.x + q.rect.z < ui_window.x || q.rect.y + q.rect.w < ui_window.y)
    return false;
  if (!q.texture) return true;
  // The opaque flag is worked out during upload, so the texture must be brought up to date before
  // the lookup. The flag speaks for the whole image, not just the part under the uv.
  ui_texture(*q.texture);
  const auto it = ui_textures.find(q.texture->id);
  return it != ui_textures.end() && it->second.opaque;
}

}  // namespace sky
