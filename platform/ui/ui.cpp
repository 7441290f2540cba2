#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/close_fade.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sky {
namespace {

// Taps land on what the finger saw: press squash is drawn, but hit-testing keeps the resting rectangle.
constexpr glm::vec2 k_squash{0.07f, -0.11f};
constexpr float k_press_in_seconds = 0.05f;
constexpr float k_press_out_seconds = 0.12f;
// Below this share of its opacity a control is too faint to read, and it takes no tap.
constexpr float k_readable_alpha = 0.5f;

// Pulls the colour 65% towards its grey, then darkens it. Opaque red has a grey of 0.3 and comes
// out near (0.43, 0.15, 0.15) with alpha 0.9.
glm::vec4 dimmed(glm::vec4 c) {
  const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
  const glm::vec3 rgb = glm::mix(glm::vec3(c), glm::vec3(grey), 0.65f) * 0.78f;
  return {rgb, c.a * 0.9f};
}

// The left and top edges count as inside, the right and bottom do not, so two rectangles sharing
// an edge never both claim a point and an empty one claims none.
bool contains(const glm::vec4& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.z && p.y < r.y + r.w;
}

// Scales a rectangle about a point given as a fraction of it.
glm::vec4 scaled_about(const glm::vec4& r, glm::vec2 fraction, glm::vec2 scale) {
  // The pivot stays where it is while the edges move: x 0 and width 100, scaled by 1.07 about 0.5,
  // gives x -3.5 and width 107.
  const glm::vec2 pivot{r.x + r.z * fraction.x, r.y + r.w * fraction.y};
  const glm::vec2 size{r.z * scale.x, r.w * scale.y};
  return {pivot.x - size.x * fraction.x, pivot.y - size.y * fraction.y, size.x, size.y};
}

// Anchors are fractions of the parent, and `size` is added to the span between them: equal anchors
// give a fixed size, separate ones stretch with the parent. With a parent 1000 wide, anchors 0 and
// 1, pivot 0.5, size -40 and unit 0.5, the width is 980 and the left edge 10.
glm::vec4 place(const RectTransform& t, const glm::vec4& parent, glm::vec2 unit) {
  const glm::vec2 origin{parent.x, parent.y};
  const glm::vec2 span{parent.z, parent.w};
  const glm::vec2 a0 = origin + span * t.anchor_min;
  const glm::vec2 a1 = origin + span * t.anchor_max;
  const glm::vec2 size = (a1 - a0) + t.size * unit;
  const glm::vec2 pivot = a0 + (a1 - a0) * t.pivot + t.offset * unit;
  const glm::vec2 top_left = pivot - size * t.pivot;
  return {top_left, size};
}

}  // namespace

// Climbs to the root, testing each enabled group on its own. That suffices because walk() clamps
// alpha to 1, so no group can make up for a fainter one.
bool fully_shown(const GameObject& object) {
  if (!object.active_in_hierarchy()) return false;
  for (const GameObject* at = &object; at; at = at->parent()) {
    const auto* group = at->get<CanvasGroup>();
    if (group && group->enabled() && group->alpha < 1.0f) return false;
  }
  return true;
}

// The smaller ratio wins, so the whole reference area fits: a 540 by 1200 window with a 1080 by
// 1920 reference gives min(0.5, 0.625) = 0.5. A reference without area gives 1 instead of a
// division by zero.
float canvas_scale(glm::vec2 window_size, glm::vec2 reference_resolution) {
  if (reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f) return 1.0f;
  return std::min(window_size.x / reference_resolution.x, window_size.y / reference_resolution.y);
}

// One canvas's output for this layout. `sequence` is the order of opening and settles equal sort
// orders.
struct Ui::Layer {
  int sort_order = 0;
  size_t sequence = 0;
  std::vector<UiQuad> quads;
  std::vector<HitTarget> hits;
};

struct Ui::Walk {
  glm::vec4 parent{0.0f};  // window pixels
  glm::vec2 unit{1.0f};    // window pixels per reference pixel, animated scales included
  float base_unit = 1.0f;  // the canvas's own scale: text is rasterised for it
  float alpha = 1.0f;
  bool dim = false;
  // The nearest enabled button at or above the current object; hits recorded below it are credited
  // to it.
  Button* button = nullptr;
  float delta_seconds = 0.0f;

  // A widget's colour as drawn: dimmed under a locked button, and faded with its canvas groups.
  glm::vec4 tint(glm::vec4 c) const;
};

namespace {

// Null when there is nothing to see.
UiQuad* add_quad(std::vector<UiQuad>& quads, std::vector<std::shared_ptr<const UiTexture>>& keep,
                 const glm::vec4& rect, const glm::vec4& color,
                 const std::shared_ptr<const UiTexture>& texture, const glm::vec4& uv) {
  if (rect.z <= 0.0f || rect.w <= 0.0f || color.a <= 0.0f) return nullptr;
  quads.push_back({.rect = rect, .color = color, .texture = texture.get(), .uv = uv});
  // The quad stores only a raw pointer, so the shared pointer has to be held elsewhere for as long
  // as the quad is drawn.
  if (texture) keep.push_back(texture);
  // Points into the vector, so it is good only until another quad is added.
  return &quads.back();
}

// Corners keep their size (`border`: left, top, right, bottom in window pixels); shrinks them evenly when
// the rectangle is smaller than two corners.
void nine_slice(std::vector<UiQuad>& quads, std::vector<std::shared_ptr<const UiTexture>>& keep,
                const glm::vec4& rect, const glm::vec4& color, const Sprite& sprite, glm::vec4 border) {
  // Borders of 40 and 40 in a width of 60 give a fit of 0.75: the corners become 30 wide and the
  // middle column vanishes.
  const float fit_x = border.x + border.z > rect.z ? rect.z / (border.x + border.z) : 1.0f;
  const float fit_y = border.y + border.w > rect.w ? rect.w / (border.y + border.w) : 1.0f;
  border *= glm::vec4(fit_x, fit_y, fit_x, fit_y);
  const auto& tex = *sprite.texture;
  const float w = static_cast<float>(tex.width);
  const float h = static_cast<float>(tex.height);
  const float xs[4] = {rect.x, rect.x + border.x, rect.x + rect.z - border.z, rect.x + rect.z};
  const float ys[4] = {rect.y, rect.y + border.y, rect.y + rect.w - border.w, rect.y + rect.w};
  // Texture cuts use the sprite's own border, not the fitted one, so a shrunken corner still shows
  // the whole corner of the texture.
  const float us[4] = {0.0f, sprite.border.x / w, 1.0f - sprite.border.z / w, 1.0f};
  const float vs[4] = {0.0f, sprite.border.y / h, 1.0f - sprite.border.w / h, 1.0f};
  // Rectangles are position and size, texture coordinates are two corners. Empty rows and columns
  // are dropped by add_quad.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      add_quad(quads, keep, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, color, sprite.texture,
               {us[i], vs[j], us[i + 1], vs[j + 1]});
}

}  // namespace

Ui::Ui(UiDesc desc) : window_size_(desc.window_size), headless_(desc.headless) {}

// Defined here because destroying the layers needs the complete Layer type, which the header only
// declares.
Ui::~Ui() = default;

void Ui::set_window_size(int width, int height) {
  // A minimised window may report zero; at least one pixel keeps the canvas scale above zero.
  window_size_ = {std::max(width, 1), std::max(height, 1)};
}

void Ui::layout(World& world) {
  const double now = world.platform_time();
  // The first layout has no earlier time and advances by zero. Later steps are held to 0 to 0.1
  // seconds, so a three-second stall moves the animations by only 0.1.
  const float dt =
      last_platform_time_ < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - last_platform_time_, 0.0, 0.1));
  last_platform_time_ = now;
  collect(world, dt);
  // The walk is over by now, so an operation that opens or closes panels cannot disturb it; the
  // result is drawn from the next layout.
  handle_touches(world);
}

void Ui::collect(World& world, float delta_seconds) {
  // Only the count is reset. The layers stay allocated and open_layer clears each one as it is
  // reused.
  layer_count_ = 0;
  draw_list_.quads.clear();
  frame_textures_.clear();
  hits_.clear();
  for (GameObject* root : world.roots()) walk(*root, Walk{.delta_seconds = delta_seconds}, nullptr);

  std::vector<Layer*> order;
  for (size_t i = 0; i < layer_count_; ++i) order.push_back(layers_[i].get());
  // Sort orders 0, 5, 0 in order of opening are drawn as first, third, second.
  std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) {
    return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->sequence < b->sequence;
  });
  // Hits are joined in the same order as quads, which lets target_at find the topmost one by
  // searching backwards.
  for (const Layer* layer : order) {
    draw_list_.quads.insert(draw_list_.quads.end(), layer->quads.begin(), layer->quads.end());
    hits_.insert(hits_.end(), layer->hits.begin(), layer->hits.end());
  }
}

// Layers sit behind unique pointers, so growing the pool while a nested canvas opens leaves the
// outer canvas's Layer pointer valid.
Ui::Layer* Ui::open_layer(int sort_order) {
  if (layer_count_ == layers_.size()) layers_.push_back(std::make_unique<Layer>());
  Layer* fresh = layers_[layer_count_].get();
  fresh->sort_order = sort_order;
  fresh->sequence = layer_count_++;
  fresh->quads.clear();
  fresh->hits.clear();
  return fresh;
}

// One object's part of the frame, in drawing order: its canvas, its rectangle, its button's press, its
// widgets, its place among the taps, then its children, and what a closing fade keeps of it all.
void Ui::walk(GameObject& object, Walk w, Layer* layer) {
  if (!object.active_in_hierarchy()) {
    if (auto* fade = object.get<CloseFade>(); fade && fade->fading())
      draw_afterimage(object, *fade, w.delta_seconds, layer);
    return;
  }
  layer = enter_canvas(object, w, layer);
  if (!layer) {
    for (GameObject* child : object.children()) walk(*child, w, nullptr);
    return;
  }

  auto* close_fade = headless_ ? nullptr : object.get<CloseFade>();
  if (close_fade && !close_fade->enabled()) close_fade = nullptr;
  const size_t first_quad = layer->quads.size();
  const size_t first_texture = frame_textures_.size();

  glm::vec4 rect = place_object(object, w);
  const glm::vec4 hit_rect = rect;
  Button* button = press_button(object, w, rect);
  auto* image = object.get<Image>();
  if (image && !image->enabled()) image = nullptr;
  if (!headless_) draw_widgets(object, image, w, rect, *layer);
  if (button || (image && image->raycast_target)) add_hit(hit_rect, w, *layer);

  w.parent = rect;
  for (GameObject* child : object.children()) walk(*child, w, layer);

  if (close_fade) {
    // Kept every frame, since the panel may close in any frame's taps or updates, after its last layout.
    close_fade->quads_.assign(layer->quads.begin() + static_cast<std::ptrdiff_t>(first_quad),
                              layer->quads.end());
    close_fade->textures_.assign(frame_textures_.begin() + static_cast<std::ptrdiff_t>(first_texture),
                                 frame_textures_.end());
  }
}

// A canvas opens a layer of its own; a root canvas also starts the walk at the window's size and scale.
Ui::Layer* Ui::enter_canvas(GameObject& object, Walk& w, Layer* layer) {
  auto* canvas = object.get<Canvas>();
  if (!canvas || !canvas->enabled()) return layer;
  Layer* fresh = open_layer(canvas->sort_order);
  if (!layer) {
    const glm::vec2 window(window_size_);
    const float scale = canvas_scale(window, canvas->reference_resolution);
    w = Walk{.parent = {0.0f, 0.0f, window},
             .unit = glm::vec2(scale),
             .base_unit = scale,
             .delta_seconds = w.delta_seconds};
  }
  return fresh;
}

// The object's rectangle in window pixels (its parent's without a transform), and its fade on the alpha.
glm::vec4 Ui::place_object(GameObject& object, Walk& w) {
  glm::vec4 rect = w.parent;
  if (auto* transform = object.get<RectTransform>()) {
    rect = scaled_about(place(*transform, w.parent, w.unit), transform->pivot, transform->scale);
    w.unit *= transform->scale;
    transform->screen_rect_ = rect;
  }
  if (auto* group = object.get<CanvasGroup>(); group && group->enabled())
    w.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  return rect;
}

// Moves a button's squash on and squashes its drawn rectangle; null when the object has no button.
Button* Ui::press_button(GameObject& object, Walk& w, glm::vec4& rect) {
  auto* button = object.get<Button>();
  if (!button || !button->enabled()) return nullptr;
  // A quick tap lets go within a frame or two; its squash still plays whole, so every press is seen.
  if (button->press_ >= 1.0f) button->squeezing_ = false;
  const float target = button->held_ || button->squeezing_ ? 1.0f : 0.0f;
  const float rate = w.delta_seconds / (target > button->press_ ? k_press_in_seconds : k_press_out_seconds);
  button->press_ = target > button->press_ ? std::min(target, button->press_ + rate)
                                           : std::max(target, button->press_ - rate);
  if (button->press_ > 0.0f) {
    const glm::vec2 squash = glm::vec2(1.0f) + k_squash * button->press_;
    rect = scaled_about(rect, glm::vec2(0.5f), squash);
    w.unit *= squash;
  }
  w.button = button;
  w.dim = w.dim || !button->interactable;
  return button;
}

// What is drawn of an object: its image, then its slider, then its text.
void Ui::draw_widgets(GameObject& object, const Image* image, const Walk& w, const glm::vec4& rect,
                      Layer& layer) {
  if (image) draw_image(*image, w, rect, layer);
  if (auto* slider = object.get<Slider>(); slider && slider->enabled()) draw_slider(*slider, w, rect, layer);
  if (auto* text = object.get<Text>(); text && text->enabled()) draw_text(*text, w, rect, layer);
}

glm::vec4 Ui::Walk::tint(glm::vec4 c) const {
  if (dim) c = dimmed(c);
  c.a *= alpha;
  return c;
}

void Ui::draw_image(const Image& image, const Walk& w, const glm::vec4& rect, Layer& layer) {
  const glm::vec4 color = w.tint(image.color);
  const Sprite& sprite = image.sprite;
  if (!sprite) {
    add_quad(layer.quads, frame_textures_, rect, color, nullptr, {0.0f, 0.0f, 1.0f, 1.0f});
    return;
  }
  if (sprite.sliced()) {
    nine_slice(layer.quads, frame_textures_, rect, color, sprite,
               sprite.border * image.slice_scale * glm::vec4(w.unit, w.unit));
    return;
  }
  glm::vec4 r = rect;
  if (image.preserve_aspect && sprite.texture->width > 0 && sprite.texture->height > 0) {
    const float aspect =
        static_cast<float>(sprite.texture->width) / static_cast<float>(sprite.texture->height);
    const glm::vec2 size =
        rect.z / rect.w > aspect ? glm::vec2(rect.w * aspect, rect.w) : glm::vec2(rect.z, rect.z / aspect);
    r = {rect.x + (rect.z - size.x) * 0.5f, rect.y + (rect.w - size.y) * 0.5f, size};
  }
  if (UiQuad* quad =
          add_quad(layer.quads, frame_textures_, r, color, sprite.texture, {0.0f, 0.0f, 1.0f, 1.0f}))
    quad->rotation_degrees = image.rotation_degrees;
}

void Ui::draw_slider(const Slider& slider, const Walk& w, const glm::vec4& rect, Layer& layer) {
  const Sprite& pill = ui_sprite(SpriteKind::rounded_panel);
  nine_slice(layer.quads, frame_textures_, rect, w.tint(slider.track_color), pill, glm::vec4(rect.w * 0.5f));
  const glm::vec2 pad = slider.padding * w.unit;
  glm::vec4 fill{rect.x + pad.x, rect.y + pad.y, rect.z - pad.x * 2.0f, rect.w - pad.y * 2.0f};
  const float filled = slider.normalized_value();
  if (filled <= 0.0f || fill.z <= 0.0f || fill.w <= 0.0f) return;
  // Never thinner than it is tall, so a little progress is a dot rather than a sliver.
  fill.z = std::max(fill.w, fill.z * filled);
  nine_slice(layer.quads, frame_textures_, fill, w.tint(slider.fill_color), pill, glm::vec4(fill.w * 0.5f));
}

void Ui::draw_text(Text& text, const Walk& w, const glm::vec4& rect, Layer& layer) {
  const int pixel_size = std::max(1, static_cast<int>(std::lround(text.font_size * w.base_unit)));
  const glm::vec2 draw_scale = w.unit / w.base_unit;
  const TextRaster& raster = text.raster(pixel_size, static_cast<int>(rect.z / draw_scale.x));
  if (!raster.glyphs || raster.glyphs->width <= 0) return;
  glm::vec2 scale = draw_scale;
  glm::vec2 size = glm::vec2(raster.glyphs->width, raster.glyphs->height) * scale;
  if (size.x > rect.z && rect.z > 0.0f) {
    scale *= rect.z / size.x;
    size *= rect.z / size.x;
  }
  float x = rect.x + (rect.z - size.x) * 0.5f;
  if (text.align == TextAlign::left) x = rect.x;
  if (text.align == TextAlign::right) x = rect.x + rect.z - size.x;
  float y = rect.y + (rect.w - size.y) * 0.5f;
  if (scale == glm::vec2(1.0f)) {
    // Unscaled glyphs land on whole pixels, so they stay as crisp as they were rasterised.
    x = std::round(x);
    y = std::round(y);
  }
  if (raster.effect && raster.effect->width > 0)
    add_quad(layer.quads, frame_textures_,
             {x + raster.effect_offset.x * scale.x, y + raster.effect_offset.y * scale.y,
              static_cast<float>(raster.effect->width) * scale.x,
              static_cast<float>(raster.effect->height) * scale.y},
             w.tint(text.effect_color), raster.effect, {0.0f, 0.0f, 1.0f, 1.0f});
  add_quad(layer.quads, frame_textures_, {x, y, size}, w.tint(text.color), raster.glyphs,
           {0.0f, 0.0f, 1.0f, 1.0f});
}

// Something there catches a tap; it reaches the nearest button at or above it only while the player can
// read what is there: a card still waiting for its entrance, or faded out, takes no tap.
void Ui::add_hit(const glm::vec4& rect, const Walk& w, Layer& layer) {
  const bool seen = w.alpha >= k_readable_alpha;
  layer.hits.push_back({rect, Ref<Button>(seen ? w.button : nullptr)});
}

void Ui::draw_afterimage(GameObject& object, CloseFade& fade, float delta_seconds, Layer* layer) {
  fade.left_ -= delta_seconds;
  // The closed panel's canvas no longer opens a layer in walk(), so it is opened here at the same
  // sort order to keep the afterimage in its place.
  if (auto* canvas = object.get<Canvas>(); canvas && canvas->enabled() && fade.left_ > 0.0f)
    layer = open_layer(canvas->sort_order);
  if (fade.left_ <= 0.0f || !layer) {
    fade.forget();
    return;
  }
  // Fainter fastest at first, so the press is answered at once and the last of it slips away.
  const float t = fade.left_ / std::max(fade.seconds, 1e-3f);
  // Each quad is copied and the stored one left alone, so the opacity does not compound over
  // frames: half the time left gives a quarter of it.
  for (UiQuad quad : fade.quads_) {
    quad.color.a *= t * t;
    layer->quads.push_back(quad);
  }
}

void Ui::handle_touches(World& world) {
  const Input* input = world.services().input;
  if (!input) return;
  for (int i = 0; i < input->touch_count(); ++i) {
    const Touch touch = input->touch(i);
    switch (touch.phase) {
      case TouchPhase::Began:
        touch_began(touch.finger_id, touch.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        touch_ended(touch.finger_id, touch.position, touch.phase == TouchPhase::Canceled);
        break;
      // A finger that slides off keeps its button held; where it ends decides the click.
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
}

// The entry is erased before the others are scanned, so with two fingers on one button, lifting
// the first leaves it held and lifting the second frees it.
Ref<Button> Ui::release(int64_t id) {
  auto it = held_.find(id);
  if (it == held_.end()) return {};
  Ref<Button> button = it->second;
  held_.erase(it);
  if (button)
    button->held_ = std::any_of(held_.begin(), held_.end(),
                                [&](const auto& entry) { return entry.second.get() == button.get(); });
  return button;
}

void Ui::touch_began(int64_t id, glm::vec2 position) {
  // A touch id that begins again without having ended first lets go of its old button.
  release(id);
  const HitTarget* target = target_at(position);
  if (!target || !target->button || !target->button->accepts_taps()) return;
  held_[id] = target->button;
  target->button->held_ = true;
  target->button->squeezing_ = true;
}

void Ui::touch_ended(int64_t id, glm::vec2 position, bool canceled) {
  Ref<Button> button = release(id);
  // The button was released above even for a canceled touch. It is asked again because it may have
  // gone or stopped accepting taps during the hold.
  if (canceled || !button || !button->accepts_taps()) return;
  const HitTarget* target = target_at(position);
  // Compares buttons, not rectangles, so a touch may begin on a button's icon and end on its
  // label.
  if (!target || target->button.get() != button.get()) return;
  if (click_sound_) click_sound_();
  // Comes last, since the operation may change or remove the widgets, and nothing in this method
  // uses them afterwards.
  button->click();
}

const Ui::HitTarget* Ui::target_at(glm::vec2 point) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (contains(it->rect, point)) return &*it;
  return nullptr;
}

Button* Ui::button_at(glm::vec2 window_point) const {
  const HitTarget* target = target_at(window_point);
  return target ? target->button.get() : nullptr;
}

std::optional<ButtonTarget> Ui::find_button(std::string_view op) const {
  for (const HitTarget& hit : hits_) {
    Button* button = hit.button.get();
    // Does not check whether something above covers the centre; button_at tells what a tap there
    // would reach.
    if (button && button->accepts_taps() && button->bound_to(op))
      return ButtonTarget{button, {hit.rect.x + hit.rect.z * 0.5f, hit.rect.y + hit.rect.w * 0.5f}};
  }
  return std::nullopt;
}

}  // namespace sky
