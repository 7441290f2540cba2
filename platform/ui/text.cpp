/*
 * Renders a Text's string into textures with SDL_ttf. Text::raster returns its cached result while
 * nothing it depends on has changed; otherwise it takes an open font from the process-wide
 * library, renders an alpha mask and stores it as white pixels. A shadow or outline becomes a
 * second texture, with an offset that lines it up with the glyphs. Textures are rewritten in
 * place, so the id stays and the version tells the renderer to upload again. A font or render
 * failure yields an empty texture, not an error.
 */
#include "platform/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "base/log.h"
#include "platform/ui/sprite.h"

namespace sky {
namespace {

constexpr const char* k_font_regular = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
constexpr const char* k_font_bold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Open fonts by weight, pixel size and outline width, for the whole process: opening a face costs far
// more than rendering a short label.
class FontLibrary {
 public:
  // Fonts must be closed before TTF_Quit. Failed opens are stored as null and skipped here.
  ~FontLibrary() {
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
  }

  // The outline width is part of the key because SDL_ttf keeps it as state on the font, so plain
  // and outlined text need separate ones. A null result is stored too, so a failed open is not
  // retried.
  TTF_Font* font(bool bold, int pixel_size, int outline) {
    const auto key = std::make_tuple(bold, pixel_size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (ready()) {
      font = TTF_OpenFont(bold ? k_font_bold : k_font_regular, pixel_size);
      if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
      } else if (!warned_) {
        // One warning serves the whole process, however many sizes fail.
        warned_ = true;
        log_warning(std::string("UI font could not be opened (install fonts-comfortaa): ") + TTF_GetError());
      }
    }
    fonts_[key] = font;
    return font;
  }

 private:
  // Starts SDL_ttf on first need and tries only once; after a failure every later font is null.
  bool ready() {
    if (!tried_) {
      tried_ = true;
      initialised_ = TTF_Init() == 0;
      if (!initialised_) log_warning(std::string("SDL_ttf did not start: ") + TTF_GetError());
    }
    return initialised_;
  }

  std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
  bool tried_ = false;
  bool initialised_ = false;
  bool warned_ = false;
};

FontLibrary& fonts() {
  static FontLibrary library;
  return library;
}

// One coverage byte per pixel, rows packed without padding. A size of 0 by 0 means there is
// nothing to draw.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

int wrapped_align(TextAlign align) {
  switch (align) {
    case TextAlign::left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

Mask render_mask(TTF_Font* font, const std::string& text, TextAlign align, int wrap_width) {
  Mask mask;
  if (!font || text.empty()) return mask;
  TTF_SetFontWrappedAlign(font, wrapped_align(align));
  // A wrap width of 0 breaks lines only at newlines, so negative widths are raised to that.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(wrap_width, 0)));
  if (!rendered) return mask;
  // On little-endian machines this format stores bytes as R, G, B, A, which is why the loop reads
  // alpha at offset 3.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return mask;
  mask.width = rgba->w;
  mask.height = rgba->h;
  mask.alpha.resize(static_cast<size_t>(mask.width * mask.height));
  SDL_LockSurface(rgba);
  for (int y = 0; y < mask.height; ++y) {
    // Rows are stepped by pitch, which may be larger than width * 4.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < mask.width; ++x) mask.alpha[static_cast<size_t>(y * mask.width + x)] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return mask;
}

// Two box blurs each way come close to a gaussian, enough for a soft drop shadow.
Mask blurred(const Mask& source, int radius) {
  Mask out;
  // Each of the two passes spreads the ink by radius, so twice that is added on every side: a 10
  // by 10 mask with radius 2 becomes 18 by 18.
  const int pad = radius * 2;
  out.width = source.width + pad * 2;
  out.height = source.height + pad * 2;
  std::vector<float> a(static_cast<size_t>(out.width * out.height), 0.0f);
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      a[static_cast<size_t>((y + pad) * out.width + x + pad)] =
          source.alpha[static_cast<size_t>(y * source.width + x)];
  std::vector<float> tmp(a.size());
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 2; ++pass) {
    // Across from a into tmp, then down from tmp back into a, so each pass leaves its result in a.
    // Floats keep rounding from building up between steps.
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        float sum = 0.0f;
        for (int k = -radius; k <= radius; ++k)
          sum += a[static_cast<size_t>(y * out.width + std::clamp(x + k, 0, out.width - 1))];
        tmp[static_cast<size_t>(y * out.width + x)] = sum * norm;
      }
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        float sum = 0.0f;
        for (int k = -radius; k <= radius; ++k)
          sum += tmp[static_cast<size_t>(std::clamp(y + k, 0, out.height - 1) * out.width + x)];
        a[static_cast<size_t>(y * out.width + x)] = sum * norm;
      }
  }
  out.alpha.resize(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    out.alpha[i] = static_cast<uint8_t>(std::clamp(std::lround(a[i]), 0L, 255L));
  return out;
}

// Writes the mask as premultiplied white into the texture, keeping its id and bumping its version.
void store(const Mask& mask, std::shared_ptr<UiTexture>& texture) {
  // Only the first store takes an id; later ones reuse the texture, so whoever holds it sees the
  // new pixels.
  if (!texture) {
    texture = std::make_shared<UiTexture>();
    texture->id = new_ui_texture_id();
  }
  ++texture->version;
  texture->width = mask.width;
  texture->height = mask.height;
  texture->rgba.resize(mask.alpha.size() * 4);
  for (size_t i = 0; i < mask.alpha.size(); ++i)
    std::fill_n(texture->rgba.begin() + static_cast<long>(i * 4), 4, mask.alpha[i]);
}

}  // namespace

const TextRaster& Text::raster(int pixel_size, int wrap_width) {
  TextRaster& r = cache_.value;
  // Must come before the comparison: with wrapping off, a changed width then does not force a new
  // render.
  if (!wrap) wrap_width = 0;
  // Missing glyphs mean nothing has been rendered yet, even if the other fields happen to match.
  // Only the last request is kept, so alternating between two sizes renders every time.
  if (r.glyphs && r.text == text && r.pixel_size == pixel_size && r.wrap_width == wrap_width &&
      r.bold == bold && r.align == align && r.effect_kind == effect)
    return r;
  // Recorded even if rendering then fails, so the same request is not tried again.
  r.text = text;
  r.pixel_size = pixel_size;
  r.wrap_width = wrap_width;
  r.bold = bold;
  r.align = align;
  r.effect_kind = effect;

  const Mask glyphs = render_mask(fonts().font(bold, pixel_size, 0), text, align, wrap_width);
  store(glyphs, r.glyphs);
  switch (effect) {
    case TextEffect::none:
      r.effect.reset();
      r.effect_offset = glm::vec2(0.0f);
      break;
    case TextEffect::shadow: {
      // At pixel size 40 the radius is 2 and the drop 2. The offset of (-4, -2) undoes the blur's
      // padding of 4 and then lowers the shadow by the drop.
      const int radius = std::max(1, static_cast<int>(std::lround(pixel_size * 0.05)));
      const float drop = std::max(1.0f, std::round(static_cast<float>(pixel_size) * 0.06f));
      store(blurred(glyphs, radius), r.effect);
      r.effect_offset = glm::vec2(static_cast<float>(-radius * 2), static_cast<float>(-radius * 2) + drop);
      break;
    }
    case TextEffect::outline: {
      // At pixel size 40 this is 3. The outlined glyphs grow by that much on each side, so the
      // offset moves them back by the same amount.
      const int outline = std::max(1, static_cast<int>(std::lround(pixel_size * 0.07)));
      store(render_mask(fonts().font(bold, pixel_size, outline), text, align, wrap_width), r.effect);
      r.effect_offset = glm::vec2(static_cast<float>(-outline));
      break;
    }
  }
  return r;
}

}  // namespace sky
