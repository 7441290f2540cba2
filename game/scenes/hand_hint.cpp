#include "game/scenes/hand_hint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>

#include "game/scenes/ui_style.h"
#include "game/state/object_names.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"

namespace sky {
namespace {

// How far a thumb slides either side of its ball, in reference pixels.
constexpr float k_thumb_sweep = 70.0f;
// The hand picture, and where on it the thumb presses (a share of its size from its top left).
constexpr float k_hand_size = 200.0f;
constexpr glm::vec2 k_hand_press{0.35f, 0.1f};
// A thumb's arrows sit this far out beyond its sweep, and are this wide.
constexpr float k_arrow_out = 88.0f;
constexpr float k_arrow_size = 80.0f;
// The key caps, and how far each sits to the side of its ball.
constexpr float k_key_size = 120.0f;
constexpr float k_key_out = 70.0f;
// How far each part reaches from its ball's spot toward the other ball: the hand at the inner end of its
// slide or the arrow on that side, whichever is further; a key cap's edge.
constexpr float k_thumb_reach =
    std::max(k_thumb_sweep + k_arrow_out + k_arrow_size * 0.5f,
             k_thumb_sweep + k_hand_size * std::max(k_hand_press.x, 1.0f - k_hand_press.x));
constexpr float k_keys_reach = k_key_out + k_key_size * 0.5f;
// The gap each part keeps from the screen's middle line, so the two never meet there.
constexpr float k_middle_gap = 20.0f;
// The thumbs and the keys sit this far below their ball's centre, clear of the ball.
constexpr float k_below_ball = 150.0f;
// Share of the screen's height, from the top, of the words' pill: over the open track ahead.
constexpr float k_caption_line = 0.5f;
constexpr glm::vec4 k_pill = rgba8(30, 22, 70, 170);
constexpr glm::vec4 k_touch_point = rgba8(30, 22, 70, 90);
constexpr glm::vec4 k_arrow = rgba8(30, 22, 70, 150);

// The pill with a title and a line under it, centred on the screen at `k_caption_line`.
GameObject& add_caption(World& world, GameObject& parent, const std::string& name, const char* title,
                        const char* line) {
  GameObject& pill = ui_node(world, parent, name, placed({0.5f, k_caption_line}, {920.0f, 210.0f}));
  add_picture(pill, k_pill, ui_sprite(SpriteKind::rounded_panel), false);
  add_label(world, pill, name + "Text", placed({0.5f, 0.0f}, {860.0f, 100.0f}, {0.0f, 72.0f}),
            title_text(title, 68.0f));
  add_label(world, pill, name + "Line", placed({0.5f, 0.0f}, {860.0f, 60.0f}, {0.0f, 150.0f}),
            {.text = line, .font_size = 44.0f, .bold = false});
  return pill;
}

// A node that the hint keeps on a ball's spot on the screen; what it holds is laid out around it.
GameObject& add_ball_spot(World& world, GameObject& parent, const std::string& name) {
  return ui_node(world, parent, name, placed({0.5f, 0.75f}, {0.0f, 0.0f}));
}

// A thumb under its ball: the track it slides along with an arrow at each end, a soft mark where it
// presses and the hand, which slides with `phase` so the two thumbs are seen to move on their own.
void add_thumb(World& world, GameObject& spot, const std::string& name, float phase) {
  ui_node(world, spot, name + "Lane",
          placed({0.5f, 0.5f}, {2.0f * k_thumb_sweep + 110.0f, 16.0f}, {0.0f, k_below_ball}))
      .add<Image>(ImageDesc{
          .color = k_touch_point, .sprite = ui_sprite(SpriteKind::rounded_panel), .raycast_target = false});
  for (const auto& [arrow, x, side] :
       {std::tuple{"\u2190", -1.0f, "Left"}, std::tuple{"\u2192", 1.0f, "Right"}})
    add_label(world, spot, name + side + "Arrow",
              placed({0.5f, 0.5f}, {k_arrow_size, k_arrow_size},
                     {x * (k_thumb_sweep + k_arrow_out), k_below_ball - 4.0f}),
              {.text = arrow, .color = k_arrow, .font_size = 60.0f, .effect = TextEffect::none});
  GameObject& hand = ui_node(world, spot, name,
                             {.anchor_min = {0.5f, 0.5f},
                              .anchor_max = {0.5f, 0.5f},
                              .pivot = k_hand_press,
                              .size = {k_hand_size, k_hand_size},
                              .offset = {0.0f, k_below_ball - 8.0f}});
  ui_node(world, hand, name + "Press", placed(k_hand_press, {70.0f, 70.0f}))
      .add<Image>(ImageDesc{
          .color = k_touch_point, .sprite = ui_sprite(SpriteKind::circle), .raycast_target = false});
  ui_node(world, hand, name + "Picture", fill_parent())
      .add<Image>(
          ImageDesc{.sprite = ui_sprite(SpriteKind::hand), .preserve_aspect = true, .raycast_target = false});
  hand.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [phase](Animator& a, float) {
                                               auto* rect = a.game_object().get<RectTransform>();
                                               const float t = a.time() * 2.6f + phase;
                                               rect->offset.x = k_thumb_sweep * std::sin(t);
                                               rect->scale = glm::vec2(1.0f - 0.06f * std::abs(std::cos(t)));
                                             }}}});
}

// Two key caps under a ball, side by side: the one that steers it left, then the one that steers it right.
void add_keys(World& world, GameObject& spot, const std::string& name, const char* left, const char* right) {
  for (const auto& [label, x, side] :
       {std::tuple{left, -k_key_out, "Left"}, std::tuple{right, k_key_out, "Right"}}) {
    GameObject& key =
        ui_node(world, spot, name + side, placed({0.5f, 0.5f}, {k_key_size, k_key_size}, {x, k_below_ball}));
    key.add<Image>(ImageDesc{.color = k_white,
                             .sprite = ui_sprite(SpriteKind::button),
                             .slice_scale = 0.8f,
                             .raycast_target = false});
    add_label(world, key, name + side + "Label", placed({0.5f, 0.45f}, {110.0f, 100.0f}),
              {.text = label, .color = k_ink, .font_size = 66.0f, .effect = TextEffect::none});
  }
}

// A spot, the ball it stays on, the ball's half of the screen (-1 left, 1 right) and how far what the
// spot holds reaches toward the middle.
struct Follow {
  Ref<GameObject> ball;
  Ref<RectTransform> spot;
  float side;
  float reach;
};

struct HintParts {
  std::array<Follow, 4> follow;
  Ref<GameObject> thumbs;
  Ref<GameObject> keys;
};

// Where a spot goes: under its ball, but never so near the middle that what it holds crosses into the
// other half. Balls revived onto their inner limits stand closer together than two thumbs are wide.
float spot_x(const Follow& f, float ball_x, glm::vec2 window, float scale) {
  const float inmost = window.x * 0.5f + f.side * (f.reach + k_middle_gap) * scale;
  return f.side < 0.0f ? std::min(ball_x, inmost) : std::max(ball_x, inmost);
}

// Shows the thumbs or the keys by the input in use, and puts each spot where its ball is on the screen.
void follow_balls_and_input(Animator& animator, const HintParts& parts) {
  const Input* input = animator.world().services().input;
  if (!input || !parts.thumbs || !parts.keys) return;
  const bool keyboard = input->keyboard_in_use();
  if (parts.thumbs->active_self() == keyboard) parts.thumbs->set_active(!keyboard);
  if (parts.keys->active_self() != keyboard) parts.keys->set_active(keyboard);
  const Camera* camera = animator.world().find_component<Camera>("Main Camera");
  const Canvas* canvas = animator.game_object().get<Canvas>();
  const glm::vec2 window(input->screen_width(), input->screen_height());
  if (!camera || !canvas || window.x <= 0.0f || window.y <= 0.0f) return;
  const float scale = canvas_scale(window, canvas->reference_resolution);
  for (const Follow& f : parts.follow) {
    if (!f.ball || !f.spot) continue;
    const glm::vec3 at = camera->world_to_screen(f.ball->position(), window);
    if (at.z > 0.0f)
      f.spot->anchor_min = f.spot->anchor_max = glm::vec2(spot_x(f, at.x, window, scale), at.y) / window;
  }
}

}  // namespace

GameObject& build_hand_hint(World& world, GameObject& left_ball, GameObject& right_ball) {
  GameObject& canvas = world.create({.name = k_hand_touch_canvas});
  canvas.add<Canvas>(CanvasDesc{.sort_order = 5});
  canvas.add<RectTransform>(fill_parent());

  GameObject& thumbs = ui_node(world, canvas, "HandThumbs", fill_parent());
  add_caption(world, thumbs, "HandText", "ONE THUMB EACH SIDE", "Slide your first thumb to start");
  GameObject& left_thumb = add_ball_spot(world, thumbs, "HandLeftSpot");
  GameObject& right_thumb = add_ball_spot(world, thumbs, "HandRightSpot");
  add_thumb(world, left_thumb, "HandLeft", 0.0f);
  add_thumb(world, right_thumb, "HandRight", 2.2f);

  GameObject& keys = ui_node(world, canvas, "HandKeys", fill_parent(), false);
  add_caption(world, keys, "HandKeysText", "STEER WITH THE KEYS", "Press one to start");
  GameObject& left_keys = add_ball_spot(world, keys, "HandKeysLeftSpot");
  GameObject& right_keys = add_ball_spot(world, keys, "HandKeysRightSpot");
  add_keys(world, left_keys, "HandLeftKey", "A", "D");
  add_keys(world, right_keys, "HandRightKey", "\u2190", "\u2192");

  const HintParts parts{.follow = {Follow{&left_ball, left_thumb.get<RectTransform>(), -1.0f, k_thumb_reach},
                                   Follow{&right_ball, right_thumb.get<RectTransform>(), 1.0f, k_thumb_reach},
                                   Follow{&left_ball, left_keys.get<RectTransform>(), -1.0f, k_keys_reach},
                                   Follow{&right_ball, right_keys.get<RectTransform>(), 1.0f, k_keys_reach}},
                        .thumbs = &thumbs,
                        .keys = &keys};
  canvas.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [parts](Animator& a, float) {
                                                 follow_balls_and_input(a, parts);
                                               }}}});
  return canvas;
}

}  // namespace sky
