#pragma once
// `Text`: a label in the game's rounded font (Comfortaa from fonts-comfortaa, bold or regular), with a
// colour, a size in reference pixels, horizontal alignment (vertically centred in its rectangle) and a soft
// shadow or an outline so white text reads over the sky.
// The glyphs are rasterised with SDL_ttf at the size they appear on screen and cached: a frame whose text,
// size, weight, effect and wrap width are unchanged costs no rasterising and keeps the texture version.
// The colours tint the cached glyphs, so changing a colour costs nothing either.
// Limits: no rich text or per-glyph colours; a line wider than its rectangle is scaled down to fit (or
// wrapped, with `wrap`). A missing font logs one warning and the text draws nothing.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/component.h"
#include "platform/ui/draw_list.h"

namespace sky {

enum class TextAlign { left, center, right };
enum class TextEffect { none, shadow, outline };

struct TextDesc {
  std::string text{};
  glm::vec4 color{1.0f};
  float font_size = 64.0f;  // reference pixels (a line's height is about 1.1 times this)
  bool bold = true;
  TextAlign align = TextAlign::center;
  TextEffect effect = TextEffect::shadow;
  glm::vec4 effect_color{0.1f, 0.08f, 0.25f, 0.6f};
  bool wrap = false;  // break lines at the rectangle's width; a newline always breaks
};

// The rasterised form of a text at one pixel size: white glyphs and, for an effect, a second mask drawn
// under them. Both are premultiplied.
struct TextRaster {
  std::shared_ptr<UiTexture> glyphs;
  std::shared_ptr<UiTexture> effect;  // null without an effect
  glm::vec2 effect_offset{0.0f};      // the effect's top left relative to the glyphs' top left, pixels

  // What the textures were made from.
  std::string text;
  int pixel_size = 0;
  int wrap_width = 0;
  bool bold = false;
  TextAlign align = TextAlign::center;
  TextEffect effect_kind = TextEffect::none;
};

class Text final : public ComponentOf<Text> {
 public:
  explicit Text(TextDesc desc = {})
      : text(std::move(desc.text)),
        color(desc.color),
        font_size(desc.font_size),
        bold(desc.bold),
        align(desc.align),
        effect(desc.effect),
        effect_color(desc.effect_color),
        wrap(desc.wrap) {}

  std::string text;
  glm::vec4 color;
  float font_size;
  bool bold;
  TextAlign align;
  TextEffect effect;
  glm::vec4 effect_color;
  bool wrap;

  // The glyphs at that pixel size and wrap width (0: newlines only), rasterised again only if something
  // they depend on changed since the last call.
  const TextRaster& raster(int pixel_size, int wrap_width);

 private:
  // A copied text (a template copy) rasterises its own textures instead of sharing the original's.
  struct Cache {
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) = delete;
    TextRaster value;
  };
  Cache cache_;
};

}  // namespace sky
