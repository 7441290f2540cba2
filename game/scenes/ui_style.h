#pragma once
// The look shared by the game's screens: the palette (band colours, gem cyan-green, reward gold), the
// building blocks of a screen (anchored nodes, labels, pill and round buttons, dimmed backdrops, cards
// that pop in, the gem balance pill, an outcome panel's entrance and the row under its card) and the few
// pictures the UI toolkit does not generate itself (the sky gradient of the loading screen and the praise
// stars, one set per level band).
// Buttons carry the game's operation and class names so automation can press them; their squash and
// the click sound come from the UI system.
// It does not decide anything about play: the components do.
#include <glm/glm.hpp>

#include <functional>
#include <string>

#include "engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace sky {

class StartCanvasButtonScript;

inline constexpr glm::vec4 k_band_violet = rgba8(182, 117, 245, 150);
inline constexpr glm::vec4 k_band_sky = rgba8(118, 184, 245, 150);
inline constexpr glm::vec4 k_band_slate = rgba8(78, 105, 140, 150);
inline constexpr glm::vec4 k_gold = rgba8(255, 190, 50);
inline constexpr glm::vec4 k_gem_green = rgba8(70, 232, 190);
inline constexpr glm::vec4 k_white = rgba8(255, 255, 255);
inline constexpr glm::vec4 k_ink = rgba8(40, 30, 90);  // dark text on light pills
inline constexpr glm::vec4 k_backdrop = rgba8(30, 22, 70, 150);
// Cards sit over other screens as well as over the scene, so they cover more than the badge does.
inline constexpr int k_card_alpha = 242;
// How long an outcome panel waits, once open, before it shows: the burst or the confetti plays first.
inline constexpr float k_outcome_beat_seconds = 0.6f;
// The bottom strip belongs to the banner ad; nothing that takes a tap may sit in it.
inline constexpr float k_banner_strip = 180.0f;
// The centre of the round buttons under an outcome panel's card, from the screen's bottom edge.
inline constexpr float k_outcome_row_y = -k_banner_strip - 170.0f;
// The class the UI root's buttons name (`StartCanvasButtonScript`).
inline constexpr const char* k_ui_class = "StartCanvasButtonScript";

// A rectangle of `size` whose pivot sits at `anchor` of the parent (0..1 each way), moved by `offset`.
RectDesc placed(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f});
// A rectangle in the parent's top right corner, `margin` in from its edges.
RectDesc top_right(glm::vec2 size, glm::vec2 margin);
// A row of a card, centred across it, `centre_y` down from the card's top edge, so a card's layout reads top
// to bottom.
RectDesc card_row(glm::vec2 size, float centre_y);

// A UI object with its rectangle under `parent`.
GameObject& ui_node(World& world, GameObject& parent, std::string name, RectDesc rect, bool active = true);

// An image that does not catch taps (decoration).
Image& add_picture(GameObject& object, glm::vec4 color, const Sprite& sprite = {},
                   bool preserve_aspect = true);

// A label object under `parent`.
Text& add_label(World& world, GameObject& parent, std::string name, RectDesc rect, TextDesc text);
// Bold white title text with a dark outline.
TextDesc title_text(std::string text, float size, glm::vec4 outline = {0.16f, 0.08f, 0.4f, 0.75f});

struct ButtonLook {
  std::string name;
  RectDesc rect;
  glm::vec4 color = k_gold;
  SpriteKind icon = SpriteKind::play;
  std::string label{};  // empty: an icon button, the icon centred
  float font_size = 84.0f;
  float trailing_room = 0.0f;  // kept free at the button's right end, for a picture after the label
  std::string operation{};
  std::string class_name{};
  std::function<void()> on_click{};
};

// A rounded pill button with an icon and a label.
GameObject& add_button(World& world, GameObject& parent, ButtonLook look);
// A round icon button.
GameObject& add_round_button(World& world, GameObject& parent, ButtonLook look);
// Where a ring round the icon of an `add_button` button of this height goes, inside the button.
RectDesc around_button_icon(float button_height);
// A white spinner that turns while it is active (a video being fetched); it does not catch taps.
GameObject& add_spinner(World& world, GameObject& parent, std::string name, RectDesc rect);
// An operation of the component T that `object` carries when the button is pressed, for a button built
// before the component joins; nothing while there is none.
template <class T>
std::function<void()> bind_operation_on(GameObject& object, void (T::*operation)()) {
  return [object = Ref<GameObject>(&object), operation] {
    if (T* target = object ? object->get<T>() : nullptr) (target->*operation)();
  };
}

// A full-screen dimmed layer that keeps taps from reaching what lies behind it.
void add_backdrop(GameObject& object);
// The soft shadow under a card ("<card>Shadow") is larger than the card by this each way, and lower.
inline constexpr float k_card_shadow_grow = 90.0f;
inline constexpr float k_card_shadow_drop = 40.0f;
// A card in a band colour with a soft shadow; it pops in every time it is shown.
GameObject& add_card(World& world, GameObject& parent, std::string name, RectDesc rect,
                     glm::vec4 color = k_band_violet);
// An outcome panel's entrance: the panel stays clear for a beat, so the crash or the win plays where it
// is seen, then fades in while the returned node (what the panel holds) pops up. The panel is active all
// along; only its look waits.
GameObject& add_outcome_entrance(World& world, GameObject& panel, std::string name);
// What the UI root hands the builder of an outcome panel (game over, level complete).
struct OutcomePanelDesc {
  // The panel, with its entrance, and what the entrance holds, which the shop covers while it shows.
  GameObject* panel = nullptr;
  GameObject* covered = nullptr;
  // The UI root's script: the level loads and the shop go through it.
  StartCanvasButtonScript* root = nullptr;
  // "FadeinCanvas" and "FadeOutCanvas", which the panel plays on its way to a level.
  GameObject* fade_in = nullptr;
  GameObject* fade_out = nullptr;
};
// Under an outcome panel's card, `shop_x` from the centre, the shop button (opened through the UI root's
// script), and the gem balance pill in the top corner; returns the balance's label.
Text& add_outcome_footer(World& world, GameObject& covered, StartCanvasButtonScript& root, std::string shop,
                         float shop_x, std::string balance);
// A small line beside a video offer's waiting spinner that says why it waits ("No connection", or that a
// video is being looked for) while the spinner shows, and `idle` otherwise.
Text& add_wait_note(World& world, GameObject& parent, std::string name, RectDesc rect, GameObject& spinner,
                    std::string idle = "");
// A band colour at the cards' alpha.
glm::vec4 card_color(glm::vec4 band);

// The gem balance pill (gem icon and number); returns the number's label.
Text& add_balance_pill(World& world, GameObject& parent, std::string name, RectDesc rect);

// A vertical gradient from `top` to `bottom`, to stretch over a whole screen.
Sprite gradient_sprite(glm::vec3 top, glm::vec3 bottom);
// One to three gold stars on a glow of the band's colour (band 1 to 3): the praise pictures.
Sprite praise_stars_sprite(int stars, int band);
// Paints the toolkit's sprites and the praise pictures ahead of the scenes, on four threads, so start-up
// can do it beside other work (the window opening); the scenes then find them made. Nothing else may make
// pictures until it returns.
void paint_pictures();

}  // namespace sky
