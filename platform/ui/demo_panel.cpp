/*
 * Builds a sample panel of UI widgets in the given world: a title, a counter, a progress bar and
 * two buttons under one canvas. build_demo_panel creates the objects from the back layer to the
 * front, and the small helpers give each one its rectangle before its visible component. The
 * buttons only write a debug line when pressed. Parent references are held across later creations,
 * so the world must keep existing objects in place.
 */
#include "platform/ui/demo_panel.h"

#include <cstdio>
#include <string>

#include "base/log.h"
#include "engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sky {
namespace {

constexpr glm::vec4 k_violet_band = rgba8(182, 117, 245, 150);
constexpr glm::vec4 k_violet_rim = rgba8(110, 62, 190, 120);
constexpr glm::vec4 k_gold = rgba8(255, 190, 50);
constexpr glm::vec4 k_slate = rgba8(78, 105, 140);
constexpr glm::vec4 k_gem = rgba8(70, 232, 190);

// Pads to at least two digits: 7 gives "07" and 123 stays "123". The buffer has room for any
// 32-bit int with its sign.
std::string two_digits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

GameObject& ui_object(World& world, GameObject& parent, std::string name, RectDesc rect) {
  GameObject& object = world.create({.name = std::move(name), .parent = &parent});
  object.add<RectTransform>(rect);
  return object;
}

// Anchor and pivot are both the middle of the top edge, so offset.y is the gap from the parent's
// top to this rectangle's top.
RectDesc top_centre(glm::vec2 offset, glm::vec2 size) {
  return {.anchor_min = {0.5f, 0.0f},
          .anchor_max = {0.5f, 0.0f},
          .pivot = {0.5f, 0.0f},
          .size = size,
          .offset = offset};
}

void add_icon(World& world, GameObject& parent, SpriteKind kind, RectDesc rect,
              glm::vec4 color = glm::vec4(1.0f)) {
  ui_object(world, parent, "Icon", rect)
      .add<Image>(ImageDesc{
          .color = color, .sprite = ui_sprite(kind), .preserve_aspect = true, .raycast_target = false});
}

void add_button(World& world, GameObject& panel, std::string name, glm::vec2 offset, glm::vec4 color,
                SpriteKind icon, std::string label, std::string operation, bool interactable) {
  // Pinned by its bottom edge to the panel's bottom, so a negative y offset lifts the button.
  GameObject& button = ui_object(world, panel, std::move(name),
                                 {.anchor_min = {0.5f, 1.0f},
                                  .anchor_max = {0.5f, 1.0f},
                                  .pivot = {0.5f, 1.0f},
                                  .size = {430.0f, 170.0f},
                                  .offset = offset});
  button.add<Image>(ImageDesc{.color = color, .sprite = ui_sprite(SpriteKind::button)});
  // Built before `operation` is moved away below. The callback keeps its own copy of the text
  // because it outlives this call.
  const std::string line = "demo: " + operation + " pressed";
  button.add<Button>(ButtonDesc{.interactable = interactable,
                                .operation = std::move(operation),
                                .class_name = "DemoPanel",
                                .on_click = [line] { log_debug(line); }});
  // Contents sit a little high: the bottom of the sprite is its lip.
  add_icon(world, button, icon,
           {.anchor_min = {0.0f, 0.5f},
            .anchor_max = {0.0f, 0.5f},
            .size = {86.0f, 86.0f},
            .offset = {88.0f, -6.0f}});
  // The label stretches with the button, and its negative size insets it: 430 - 170 leaves 260
  // wide. Shifted right by 70 it spans 155 to 415, clear of the icon, which ends at 131.
  ui_object(world, button, "Label",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {1.0f, 1.0f},
             .size = {-170.0f, -12.0f},
             .offset = {70.0f, -8.0f}})
      .add<Text>(TextDesc{.text = std::move(label), .font_size = 70.0f});
}

}  // namespace

void build_demo_panel(World& world) {
  GameObject& canvas = world.create({.name = "DemoCanvas"});
  canvas.add<Canvas>();

  // Low on the screen, below the balls, like the game's own bottom panels.
  const RectDesc panel_rect{.anchor_min = {0.5f, 1.0f},
                            .anchor_max = {0.5f, 1.0f},
                            .pivot = {0.5f, 1.0f},
                            .size = {1000.0f, 520.0f},
                            .offset = {0.0f, -40.0f}};
  // The shadow grows by 80 each way from a bottom pivot, so without the shift it would reach up
  // only. Moved down by 56, it shows 24 above the panel, 56 below and 40 at each side.
  RectDesc shadow_rect = panel_rect;
  shadow_rect.size += glm::vec2(80.0f);
  shadow_rect.offset += glm::vec2(0.0f, 56.0f);
  ui_object(world, canvas, "DemoPanelShadow", shadow_rect)
      .add<Image>(ImageDesc{.color = {0.1f, 0.05f, 0.3f, 0.3f},
                            .sprite = ui_sprite(SpriteKind::soft_shadow),
                            .raycast_target = false});
  // The rim is a larger copy behind the panel. Its 16 extra units need a shift of 8, half of that,
  // to leave an even border of 8 on all four sides.
  RectDesc rim_rect = panel_rect;
  rim_rect.size += glm::vec2(16.0f);
  rim_rect.offset += glm::vec2(0.0f, 8.0f);
  ui_object(world, canvas, "DemoPanelRim", rim_rect)
      .add<Image>(ImageDesc{
          .color = k_violet_rim, .sprite = ui_sprite(SpriteKind::rounded_panel), .slice_scale = 1.2f});
  GameObject& panel = ui_object(world, canvas, "DemoPanel", panel_rect);
  panel.add<Image>(
      ImageDesc{.color = k_violet_band, .sprite = ui_sprite(SpriteKind::rounded_panel), .slice_scale = 1.1f});

  ui_object(world, panel, "DemoTitle",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {0.0f, 0.0f},
             .pivot = {0.0f, 0.0f},
             .size = {560.0f, 130.0f},
             .offset = {56.0f, 30.0f}})
      .add<Text>(TextDesc{.text = "SKY DUO", .font_size = 92.0f, .align = TextAlign::left});

  // Hung from the panel's top right corner, it spans 680 to 950 of the 1000 units across, while
  // the title ends at 616.
  GameObject& count = ui_object(world, panel, "DemoCount",
                                {.anchor_min = {1.0f, 0.0f},
                                 .anchor_max = {1.0f, 0.0f},
                                 .pivot = {1.0f, 0.0f},
                                 .size = {270.0f, 130.0f},
                                 .offset = {-50.0f, 30.0f}});
  add_icon(world, count, SpriteKind::gem,
           {.anchor_min = {0.0f, 0.5f},
            .anchor_max = {0.0f, 0.5f},
            .size = {100.0f, 100.0f},
            .offset = {50.0f, 2.0f}},
           k_gem);
  // The text takes what the icon leaves: 270 - 115 is 155 wide, and an offset of half the inset,
  // 57.5, keeps the right edges together. It spans 115 to 270, with the icon ending at 100.
  ui_object(world, count, "DemoCountText",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {1.0f, 1.0f},
             .size = {-115.0f, 0.0f},
             .offset = {57.5f, 0.0f}})
      .add<Text>(TextDesc{.text = two_digits(7), .font_size = 104.0f, .align = TextAlign::left});

  // The bar lies from 180 to 236 below the panel's top; the buttons begin at 520 - 46 - 170 = 304.
  // A width of 900 leaves 50 at each side.
  ui_object(world, panel, "DemoProgress", top_centre({0.0f, 180.0f}, {900.0f, 56.0f}))
      .add<Slider>(SliderDesc{.min_value = 0.0f,
                              .max_value = 100.0f,
                              .value = 64.0f,
                              .track_color = {0.12f, 0.05f, 0.3f, 0.35f},
                              .fill_color = rgba8(255, 255, 255)});

  // Centres at -232 and 232 with buttons 430 wide leave a gap of 34 between them and 53 to each
  // side of the panel.
  add_button(world, panel, "DemoPlayButton", {-232.0f, -46.0f}, k_gold, SpriteKind::play, "PLAY", "Demo_Play",
             true);
  // Created not interactable, so the panel also shows the dimmed state, and accepts_taps is false
  // for it.
  add_button(world, panel, "DemoLockedButton", {232.0f, -46.0f}, k_slate, SpriteKind::lock, "SHOP",
             "Demo_Locked", false);
}

}  // namespace sky
