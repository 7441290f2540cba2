#pragma once
// The UI system (frame step 6): lays out every active canvas for the window size, hit-tests this frame's
// taps against what it laid out (topmost first), calls the operations of the buttons tapped, animates button
// presses, and fills the frame's `UiDrawList` in draw order for the renderer. Canvases draw by sort order,
// then hierarchy order; inside a canvas parents draw before their children, and an object's image before
// its slider and its text. A closed panel with a `CloseFade` leaves its afterimage in its place for a
// moment; the afterimage is drawn only, never hit-tested.
// Headless (`UiDesc::headless`), layout, hit-testing and clicks still run; only the draw list stays empty
// and no text is rasterised.
// Taps come from the `Input` service of the world (touches; the mouse is touch 0); without one nothing is
// tapped. A click needs the touch to begin and end on the same button; a canceled touch clicks nothing.
// A button takes taps only while the player can see it: one whose canvas groups hold it below half its
// opacity (a panel waiting for its entrance, or fading) catches a tap but does not click, is never held
// by a finger that lands on it then, and is not offered to the automation's `press`.
// It does not own the widgets (they are components on world objects) and draws nothing itself.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/system.h"
#include "platform/ui/draw_list.h"

namespace sky {

class Button;
class CloseFade;
class GameObject;
class Image;
class Slider;
class Text;

struct UiDesc {
  glm::ivec2 window_size{540, 960};
  bool headless = false;
};

struct ButtonTarget {
  Button* button = nullptr;
  glm::vec2 center{0.0f};  // window pixels, as laid out by the last frame
};

class Ui final : public System {
 public:
  explicit Ui(UiDesc desc = {});
  ~Ui() override;
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  void set_window_size(int width, int height);
  glm::ivec2 window_size() const { return window_size_; }
  bool headless() const { return headless_; }

  void layout(World& world) override;

  // The quads of the last layout, back to front; valid until the next layout.
  const UiDrawList& draw_list() const { return draw_list_; }

  // The first button of the last layout, in draw order, that is active, interactable and bound to `op`
  // ("Start_Button" or "StartCanvasButtonScript.Start_Button"), with its centre; nothing if none is.
  std::optional<ButtonTarget> find_button(std::string_view op) const;
  // The button a tap at that point would reach (topmost first), or null: nothing there, or something that
  // is not a button catches it first.
  Button* button_at(glm::vec2 window_point) const;

  // Called before each click's operation: the game plays its click sound here.
  void set_click_sound(std::function<void()> hook) { click_sound_ = std::move(hook); }

 private:
  struct Layer;
  struct Walk;
  struct HitTarget {
    glm::vec4 rect;
    Ref<Button> button;  // the nearest button at or above the object that caught the tap, if any
  };

  void collect(World& world, float delta_seconds);
  void walk(GameObject& object, Walk walk, Layer* layer);
  Layer* enter_canvas(GameObject& object, Walk& walk, Layer* layer);
  static glm::vec4 place_object(GameObject& object, Walk& walk);
  static Button* press_button(GameObject& object, Walk& walk, glm::vec4& rect);
  void draw_widgets(GameObject& object, const Image* image, const Walk& walk, const glm::vec4& rect,
                    Layer& layer);
  void draw_image(const Image& image, const Walk& walk, const glm::vec4& rect, Layer& layer);
  void draw_slider(const Slider& slider, const Walk& walk, const glm::vec4& rect, Layer& layer);
  void draw_text(Text& text, const Walk& walk, const glm::vec4& rect, Layer& layer);
  static void add_hit(const glm::vec4& rect, const Walk& walk, Layer& layer);
  Layer* open_layer(int sort_order);
  void draw_afterimage(GameObject& object, CloseFade& fade, float delta_seconds, Layer* layer);
  void handle_touches(World& world);
  void touch_began(int64_t id, glm::vec2 position);
  void touch_ended(int64_t id, glm::vec2 position, bool canceled);
  Ref<Button> release(int64_t id);
  const HitTarget* target_at(glm::vec2 point) const;

  glm::ivec2 window_size_;
  bool headless_;
  UiDrawList draw_list_;
  std::vector<std::shared_ptr<const UiTexture>> frame_textures_;  // keeps this frame's textures alive
  std::vector<std::unique_ptr<Layer>> layers_;
  size_t layer_count_ = 0;
  std::vector<HitTarget> hits_;                    // in draw order
  std::unordered_map<int64_t, Ref<Button>> held_;  // touch id -> the button it began on
  std::function<void()> click_sound_;
  double last_platform_time_ = -1.0;
};

}  // namespace sky
