/*
 * Turns rectangles, colours and sprites into the ready-made pieces the screens are assembled from,
 * and paints the praise stars and the gradient pixel by pixel. Most builders go through ui_node,
 * which creates the object and its RectTransform, and then add images, text, buttons or animators
 * on top. Star pictures are rendered once per star count into a map that lives as long as the
 * program; praise_stars_sprite fills it on demand and paint_pictures fills it ahead of time. The
 * map has no lock, so pictures are rendered on worker threads but stored by the calling thread.
 * Positions use a y that grows downward, so a negative vertical offset moves a thing up.
 */
#include "game/scenes/ui_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/background_work.h"
#include "game/ad_service/ad_service.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/polygon_distance.h"

namespace sky {
namespace {

constexpr float k_pi = 3.14159265358979f;

// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first lies at
// -90 degrees, which is straight up with y growing downward, so the star stands on two points.
std::vector<glm::vec2> star_points(glm::vec2 centre, float outer, float inner) {
  std::vector<glm::vec2> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = -k_pi / 2.0f + static_cast<float>(i) * k_pi / 5.0f;
    const float radius = i % 2 == 0 ? outer : inner;
    points.push_back(centre + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return points;
}

float coverage(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Paints straight colour `c` with coverage `a` over the premultiplied pixel.
void blend(uint8_t* pixel, glm::vec3 c, float a) {
  if (a <= 0.0f) return;  // most pixels of a sprite; skipping them keeps the start-up short
  // Rounds half away from zero as std::lround does (the sums are never negative, and exact in double),
  // without a call into the maths library per channel.
  const auto round = [](float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
  };
  // The colour is multiplied by its coverage here because the pixel is stored premultiplied. White
  // at coverage 0.5 over an empty pixel gives 127.5, stored as 128, in all four channels. Colour
  // and coverage must stay within 0 to 1 or the result no longer fits a byte.
  for (int k = 0; k < 3; ++k) pixel[k] = round(c[k] * 255.0f * a + pixel[k] * (1.0f - a));
  pixel[3] = round(255.0f * a + pixel[3] * (1.0f - a));
}

// The zero fill is fully transparent, which blend needs as its starting point. During
// paint_pictures this can run on several threads at once, so new_ui_texture_id has to bear
// concurrent calls.
std::shared_ptr<UiTexture> blank_texture(int width, int height) {
  auto texture = std::make_shared<UiTexture>();
  texture->id = new_ui_texture_id();
  texture->version = 1;
  texture->width = width;
  texture->height = height;
  texture->rgba.assign(static_cast<size_t>(width * height * 4), 0);
  return texture;
}

// The three bands' pictures of one star count differ only in the halo's colour, so they are painted in
// one pass that measures each pixel's distances once.
std::array<Sprite, 3> render_praise_stars(int stars) {
  constexpr int w = 640;
  constexpr int h = 300;
  // The same red, green and blue as k_band_violet, k_band_sky and k_band_slate, written as
  // fractions; a change of palette has to be made in both places. Index 0 is band 1.
  const std::array<glm::vec3, 3> glow{glm::vec3(0.71f, 0.46f, 0.96f), glm::vec3(0.46f, 0.72f, 0.96f),
                                      glm::vec3(0.31f, 0.41f, 0.55f)};
  std::array<std::shared_ptr<UiTexture>, 3> textures;
  for (auto& texture : textures) texture = blank_texture(w, h);
  struct Star {
    glm::vec2 centre;
    float outer;
    std::vector<glm::vec2> points{};
    std::vector<glm::vec2> inner{};
  };
  // One star stands in the middle and three put the big one between two smaller ones; two stand side by
  // side, one each side of the middle, so the pair sits centred on the card as the others do.
  std::vector<Star> layout;
  // Any count other than 2 or 3 ends up with the single middle star. With three, the big star is
  // added last, so it is painted over the side ones where they meet.
  if (stars == 2) {
    layout.push_back({{w * 0.5f - 118.0f, h * 0.52f}, 110.0f});
    layout.push_back({{w * 0.5f + 118.0f, h * 0.52f}, 110.0f});
  } else {
    if (stars == 3) {
      layout.push_back({{w * 0.5f - 190.0f, h * 0.58f}, 92.0f});
      layout.push_back({{w * 0.5f + 190.0f, h * 0.58f}, 92.0f});
    }
    layout.push_back({{w * 0.5f, h * 0.46f}, 128.0f});
  }
  for (Star& star : layout) {
    // For the 128-pixel star the notches lie about 61 pixels from the centre. The highlight star
    // below reaches about 79 pixels and is raised by about 10, so it sits toward the top of the
    // gold.
    star.points = star_points(star.centre, star.outer, star.outer * 0.48f);
    star.inner =
        star_points(star.centre - glm::vec2(0.0f, star.outer * 0.08f), star.outer * 0.62f, star.outer * 0.3f);
  }
  // Past the rim's width beyond a star's outer radius every coverage is zero and the pixel keeps its
  // value, so those pixels skip the distance work (start-up paints nine of these pictures).
  constexpr float k_reach = 10.0f;

  const glm::vec3 rim(0.55f, 0.33f, 0.05f);
  const glm::vec3 gold(1.0f, 0.76f, 0.2f);
  const glm::vec3 shine(1.0f, 0.93f, 0.62f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at the pixel's centre, so the shapes' edges fall evenly on both sides.
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const size_t at = static_cast<size_t>((y * w + x) * 4);
      // A soft halo of the band's colour behind the stars.
      const glm::vec2 q = (p - glm::vec2(w * 0.5f, h * 0.52f)) / glm::vec2(w * 0.5f, h * 0.5f);
      // The distance is measured in an ellipse about as large as the picture: 1 at its centre, 0
      // from its edge outward. Squaring it in the blend makes the glow fade gently, with a peak
      // coverage of 0.75.
      const float halo = std::clamp(1.0f - glm::length(q), 0.0f, 1.0f);
      for (size_t band = 0; band < 3; ++band)
        blend(&textures[band]->rgba[at], glow[band], 0.75f * halo * halo);
      for (const Star& star : layout) {
        if (glm::distance(p, star.centre) > star.outer + k_reach) continue;
        // Measured once and used for all three textures, since the stars are the same in every
        // band.
        const float d = polygon_distance(p, star.points);
        // The upper half catches the light.
        const float lit = p.y < star.centre.y ? 0.7f * coverage(polygon_distance(p, star.inner)) : 0.0f;
        for (auto& texture : textures) {
          uint8_t* pixel = &texture->rgba[at];
          // Taking 9 off the distance grows the star by nine pixels, and the gold painted next
          // leaves that border showing. The rim's coverage reaches zero at a distance of 9.5, just
          // inside k_reach, so a wider rim needs a larger k_reach too. The order rim, gold, shine
          // matters, as each covers the one before.
          blend(pixel, rim, coverage(d - 9.0f));
          blend(pixel, gold, coverage(d));
          blend(pixel, shine, lit);
        }
      }
    }
  return {Sprite{.texture = textures[0]}, Sprite{.texture = textures[1]}, Sprite{.texture = textures[2]}};
}

// Drawn once per star count and kept, like the toolkit's own sprites.
std::map<int, std::array<Sprite, 3>>& praise_pictures() {
  // Built on first use and shared by praise_stars_sprite and paint_pictures, without a lock.
  static std::map<int, std::array<Sprite, 3>> made;
  return made;
}

// A label's outline in a deep shade of its button, so white text reads on any button colour.
glm::vec4 outline_for(glm::vec4 button) {
  // The default gold (1.0, 0.75, 0.2) becomes roughly (0.45, 0.30, 0.10). The alpha is fixed, so a
  // translucent button still gets a strong outline.
  return {button.r * 0.45f, button.g * 0.4f, button.b * 0.5f, 0.85f};
}

}  // namespace

// Both anchors are the same point, so the size is absolute and does not stretch with the parent.
RectDesc placed(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  return {.anchor_min = anchor, .anchor_max = anchor, .pivot = {0.5f, 0.5f}, .size = size, .offset = offset};
}

RectDesc card_row(glm::vec2 size, float centre_y) {
  return placed({0.5f, 0.0f}, size, {0.0f, centre_y});
}

// The pivot is the rectangle's own top right corner and x is negated, so positive margins point
// inward: {40, 60} becomes the offset {-40, 60}.
RectDesc top_right(glm::vec2 size, glm::vec2 margin) {
  return {.anchor_min = {1.0f, 0.0f},
          .anchor_max = {1.0f, 0.0f},
          .pivot = {1.0f, 0.0f},
          .size = size,
          .offset = {-margin.x, margin.y}};
}

GameObject& ui_node(World& world, GameObject& parent, std::string name, RectDesc rect, bool active) {
  GameObject& object = world.create({.name = std::move(name), .active = active, .parent = &parent});
  object.add<RectTransform>(rect);
  return object;
}

Image& add_picture(GameObject& object, glm::vec4 color, const Sprite& sprite, bool preserve_aspect) {
  return object.add<Image>(ImageDesc{
      .color = color, .sprite = sprite, .preserve_aspect = preserve_aspect, .raycast_target = false});
}

Text& add_label(World& world, GameObject& parent, std::string name, RectDesc rect, TextDesc text) {
  return ui_node(world, parent, std::move(name), rect).add<Text>(std::move(text));
}

TextDesc title_text(std::string text, float size, glm::vec4 outline) {
  return {.text = std::move(text), .font_size = size, .effect = TextEffect::outline, .effect_color = outline};
}

namespace {

// A pill button's icon: its centre this share of the height in from the left end, nudged up over the lip.
constexpr float k_button_icon_in = 0.62f;
// Used by add_button and around_button_icon alike, so a ring stays centred on the icon when this
// changes.
constexpr float k_button_lip = -6.0f;

}  // namespace

// The name is copied, not moved, because the icon and label nodes add their suffixes to it further
// down.
GameObject& add_button(World& world, GameObject& parent, ButtonLook look) {
  GameObject& button = ui_node(world, parent, look.name, look.rect);
  button.add<Image>(
      ImageDesc{.color = look.color, .sprite = ui_sprite(SpriteKind::button), .slice_scale = 1.2f});
  button.add<Button>(ButtonDesc{.operation = std::move(look.operation),
                                .class_name = std::move(look.class_name),
                                .on_click = std::move(look.on_click)});
  const float height = look.rect.size.y;
  // All inner sizes follow the height: a 240-high button gets a 120 icon centred about 149 in from
  // the left.
  const float icon = height * 0.5f;
  // Icon and label sit together in the middle, nudged up over the button's lip.
  ui_node(world, button, look.name + "Icon",
          {.anchor_min = {0.0f, 0.5f},
           .anchor_max = {0.0f, 0.5f},
           .size = {icon, icon},
           .offset = {height * k_button_icon_in, k_button_lip}})
      .add<Image>(
          ImageDesc{.sprite = ui_sprite(look.icon), .preserve_aspect = true, .raycast_target = false});
  // The label stretches with the button, less 1.1 heights for the icon, and shifts right to clear
  // it. Trailing room narrows it by the full amount and shifts it back by half, so the space is
  // taken from the right end.
  add_label(world, button, look.name + "Label",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {1.0f, 1.0f},
             .size = {-height * 1.1f - look.trailing_room, -16.0f},
             .offset = {height * 0.42f - look.trailing_room * 0.5f, -8.0f}},
            {.text = std::move(look.label),
             .font_size = look.font_size,
             .effect = TextEffect::outline,
             .effect_color = outline_for(look.color)});
  return button;
}

// Ignores the look's label, font size and trailing room. The icon is sized from the width alone,
// 104 for a 200 button, so the rectangle is meant to be square.
GameObject& add_round_button(World& world, GameObject& parent, ButtonLook look) {
  GameObject& button = ui_node(world, parent, look.name, look.rect);
  button.add<Image>(ImageDesc{.color = look.color, .sprite = ui_sprite(SpriteKind::round_button)});
  button.add<Button>(ButtonDesc{.operation = std::move(look.operation),
                                .class_name = std::move(look.class_name),
                                .on_click = std::move(look.on_click)});
  const float icon = look.rect.size.x * 0.52f;
  ui_node(world, button, look.name + "Icon", placed({0.5f, 0.5f}, {icon, icon}, {0.0f, -6.0f}))
      .add<Image>(
          ImageDesc{.sprite = ui_sprite(look.icon), .preserve_aspect = true, .raycast_target = false});
  return button;
}

// The ring spans 0.76 of the height against the icon's 0.5; on a 240-high button that leaves about
// 31 units round the icon.
RectDesc around_button_icon(float button_height) {
  return placed({0.0f, 0.5f}, glm::vec2(0.76f * button_height),
                {k_button_icon_in * button_height, k_button_lip});
}

GameObject& add_spinner(World& world, GameObject& parent, std::string name, RectDesc rect) {
  GameObject& spinner = ui_node(world, parent, std::move(name), rect);
  add_picture(spinner, k_white, ui_sprite(SpriteKind::spinner));
  // The step reads the Image from the same object without a null check, so the picture has to be
  // added and must stay there.
  spinner.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [](Animator& a, float) {
                                                  // The angle comes from the animator's time rather
                                                  // than a sum per frame, so a turn takes 1.2 seconds
                                                  // at any frame rate.
                                                  a.game_object().get<Image>()->rotation_degrees =
                                                      a.time() * 300.0f;
                                                }}}});
  return spinner;
}

// Leaves raycast_target at its default, unlike the decorative images here; that is what stops the
// taps.
void add_backdrop(GameObject& object) {
  object.add<Image>(ImageDesc{.color = k_backdrop});
}

// The shadow is a sibling made before the card, not a child: the card's pop does not scale it, and
// hiding the card object alone leaves it showing. For a centred rectangle it sticks out 45 at each
// side, 5 above and 85 below.
GameObject& add_card(World& world, GameObject& parent, std::string name, RectDesc rect, glm::vec4 color) {
  RectDesc shadow = rect;
  shadow.size += glm::vec2(k_card_shadow_grow);
  shadow.offset += glm::vec2(0.0f, k_card_shadow_drop);
  ui_node(world, parent, name + "Shadow", shadow)
      .add<Image>(ImageDesc{.color = {0.08f, 0.04f, 0.25f, 0.4f},
                            .sprite = ui_sprite(SpriteKind::soft_shadow),
                            .raycast_target = false});
  GameObject& card = ui_node(world, parent, std::move(name), rect);
  card.add<Image>(ImageDesc{
      .color = card_color(color), .sprite = ui_sprite(SpriteKind::rounded_panel), .slice_scale = 1.4f});
  card.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.32f, .from = 0.7f}}});
  return card;
}

// The group starts at alpha 0 so nothing flashes up before the fade. With the 0.6 second beat the
// fade ends at 0.85 seconds and the pop at 1.0. Contents belong under the returned node, or they
// fade without popping.
GameObject& add_outcome_entrance(World& world, GameObject& panel, std::string name) {
  panel.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  panel.add<Animator>(
      AnimatorDesc{.clips = {{.kind = ClipKind::fade, .seconds = 0.25f, .delay = k_outcome_beat_seconds}}});
  // A node of its own, so the pop plays when the panel opens and not when the shop hands the card back.
  GameObject& entrance = ui_node(world, panel, std::move(name), fill_parent());
  entrance.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::pop_in, .seconds = 0.4f, .from = 0.7f, .delay = k_outcome_beat_seconds}}});
  return entrance;
}

Text& add_outcome_footer(World& world, GameObject& covered, StartCanvasButtonScript& root, std::string shop,
                         float shop_x, std::string balance) {
  // The row's centre is 350 above the bottom edge, so this 170-high button ends 265 above it,
  // clear of the 180-high banner strip.
  add_round_button(world, covered,
                   {.name = std::move(shop),
                    .rect = placed({0.5f, 1.0f}, {170.0f, 170.0f}, {shop_x, k_outcome_row_y}),
                    .color = rgba8(182, 117, 245),
                    .icon = SpriteKind::shop,
                    .operation = "ShopButton",
                    .class_name = k_ui_class,
                    .on_click = bind_operation(root, &StartCanvasButtonScript::ShopButton)});
  return add_balance_pill(world, covered, std::move(balance), top_right({270.0f, 100.0f}, {40.0f, 60.0f}));
}

Text& add_wait_note(World& world, GameObject& parent, std::string name, RectDesc rect, GameObject& spinner,
                    std::string idle) {
  GameObject& note = ui_node(world, parent, std::move(name), rect);
  Text& text = note.add<Text>(
      TextDesc{.text = idle, .color = rgba8(255, 255, 255, 210), .font_size = 40.0f, .bold = false});
  // The animator sits on the note and not on the spinner, because it has to keep stepping while
  // the spinner is hidden in order to put the idle text back.
  note.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom,
                                             .step = [spinner = Ref<GameObject>(&spinner),
                                                      text = Ref<Text>(&text), idle](Animator& a, float) {
                                               if (!text) return;
                                               // Asks for the whole hierarchy, so a spinner hidden
                                               // through a parent also counts as not waiting, as
                                               // does one that is gone.
                                               const bool waiting = spinner && spinner->active_in_hierarchy();
                                               text->text = !waiting ? idle
                                                            : is_connected(a.world())
                                                                ? "Looking for a video..."
                                                                : "No connection";
                                             }}}});
  return text;
}

// Drops the band's own alpha of 150 and puts in 242 of 255, about 0.95.
glm::vec4 card_color(glm::vec4 band) {
  return {band.r, band.g, band.b, static_cast<float>(k_card_alpha) / 255.0f};
}

Text& add_balance_pill(World& world, GameObject& parent, std::string name, RectDesc rect) {
  GameObject& pill = ui_node(world, parent, name, rect);
  pill.add<Image>(ImageDesc{.color = rgba8(30, 22, 70, 110),
                            .sprite = ui_sprite(SpriteKind::rounded_panel),
                            .slice_scale = 0.9f,
                            .raycast_target = false});
  // Everything inside scales with the height: at 100, the gem is 80 wide and centred 55 in, and
  // the number's font size is 66.
  const float h = rect.size.y;
  ui_node(world, pill, name + "Gem",
          {.anchor_min = {0.0f, 0.5f},
           .anchor_max = {0.0f, 0.5f},
           .size = {h * 0.8f, h * 0.8f},
           .offset = {h * 0.55f, 0.0f}})
      .add<Image>(ImageDesc{.color = k_gem_green,
                            .sprite = ui_sprite(SpriteKind::gem),
                            .preserve_aspect = true,
                            .raycast_target = false});
  // The label is 1.25 heights narrower than the pill and shifted right past the gem: 145 wide in a
  // 270 by 100 pill. "00" shows until the holder of the returned text writes a balance.
  return add_label(world, pill, name + "Text",
                   {.anchor_min = {0.0f, 0.0f},
                    .anchor_max = {1.0f, 1.0f},
                    .size = {-h * 1.25f, 0.0f},
                    .offset = {h * 0.5f, 0.0f}},
                   {.text = "00", .font_size = h * 0.66f, .align = TextAlign::center});
}

// One pixel wide is enough, as the colour varies only downward and the sprite is stretched. Both
// colours must lie within 0 to 1.
Sprite gradient_sprite(glm::vec3 top, glm::vec3 bottom) {
  constexpr int h = 256;
  auto texture = blank_texture(1, h);
  for (int y = 0; y < h; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(h - 1);
    // Eases in and out so the ends have no visible band: a quarter of the way down the mix is
    // about 0.16, halfway it is 0.5.
    const glm::vec3 c = glm::mix(top, bottom, t * t * (3.0f - 2.0f * t));
    for (int k = 0; k < 3; ++k)
      texture->rgba[static_cast<size_t>(y * 4 + k)] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
    texture->rgba[static_cast<size_t>(y * 4 + 3)] = 255;
  }
  return {.texture = texture};
}

Sprite praise_stars_sprite(int stars, int band) {
  // try_emplace makes an empty entry for a new count and tells whether it did, so each count is
  // painted once for all three bands.
  auto [it, fresh] = praise_pictures().try_emplace(stars);
  if (fresh) it->second = render_praise_stars(stars);
  // Bands 2 and 3 map to index 1 and 2; any other value falls back to the first band's picture.
  return it->second[band == 2 ? 1 : band == 3 ? 2 : 0];
}

void paint_pictures() {
  // The praise pictures take about as long as all of the toolkit's sprites together: each star count
  // paints on a thread of its own beside them.
  std::array<std::future<std::array<Sprite, 3>>, 3> praise;
  // The workers start before the toolkit's sprites so both run side by side. They return their
  // pictures and do not touch the shared map.
  for (int stars = 1; stars <= 3; ++stars)
    praise[static_cast<size_t>(stars - 1)] = std::async(background_launch(), render_praise_stars, stars);
  // Relies on spinner being the last sprite kind; one added after it would not be painted ahead
  // here.
  for (int kind = 0; kind <= static_cast<int>(SpriteKind::spinner); ++kind)
    ui_sprite(static_cast<SpriteKind>(kind));
  // get() waits for each worker and passes on an exception it threw. A count already in the map
  // keeps its old pictures.
  for (int stars = 1; stars <= 3; ++stars)
    praise_pictures().try_emplace(stars, praise[static_cast<size_t>(stars - 1)].get());
}

}  // namespace sky
