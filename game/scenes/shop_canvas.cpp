#include "game/scenes/shop_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/cosmetics/ball_preview.h"
#include "game/cosmetics/cosmetics_look.h"
#include "game/cosmetics/theme_image.h"
#include "game/gems/gem_balance.h"
#include "game/scenes/ui_style.h"
#include "game/shop/ball_page.h"
#include "game/shop/colour_page.h"
#include "game/shop/shop_goal.h"
#include "game/shop/shop_navigation.h"
#include "game/shop/unlock_celebration.h"
#include "game/state/level_rules.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/close_fade.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sky {
namespace {

// Over the UI root's canvas (layer 0), under the connection notice (50).
constexpr int k_shop_layer = 10;
constexpr const char* k_nav_class = "ShopButtonScript";
constexpr const char* k_balls_class = "BallsShopScript";
constexpr const char* k_colors_class = "ColorShopScript";
constexpr glm::vec4 k_tab_grey = rgba8(130, 130, 130);
constexpr glm::vec4 k_tab_outline = rgba8(34, 22, 80, 235);
constexpr glm::vec2 k_tab_bar_size{880.0f, 136.0f};
constexpr glm::vec2 k_tab_bar_centre{540.0f, 360.0f};
constexpr glm::vec4 k_card_face = rgba8(255, 255, 255, 46);
constexpr glm::vec4 k_use_blue = rgba8(118, 184, 245);
constexpr float k_top_row = 140.0f;
// Below the grids of cards the rest of the screen, down to the banner's strip, holds the page's goal card
// and, at the bottom, the video offer; a taller screen spreads them, the goal card centred in its room.
constexpr float k_below_cards = 1305.0f;
constexpr float k_offer_y = -k_banner_strip - 110.0f;  // from the bottom
constexpr float k_offer_hint_y = k_offer_y - 140.0f;
constexpr float k_goal_room_bottom = -k_offer_hint_y + 40.0f;  // above the hint

// Places a rectangle by its centre, measured from the parent's top left corner with y growing
// downwards.
RectDesc top(glm::vec2 size, glm::vec2 centre) {
  return placed({0.0f, 0.0f}, size, centre);
}

// Adds a purely decorative image: it is no raycast target, so a press goes on to whatever lies
// beneath. The returned reference lets a caller keep the image for later recolouring, as the tab
// bar does.
Image& face(GameObject& object, glm::vec4 color, SpriteKind sprite = SpriteKind::rounded_panel) {
  return object.add<Image>(ImageDesc{.color = color, .sprite = ui_sprite(sprite), .raycast_target = false});
}

void gem_icon(World& world, GameObject& parent, RectDesc rect) {
  ui_node(world, parent, parent.name() + "Gem", rect)
      .add<Image>(ImageDesc{.color = k_gem_green,
                            .sprite = ui_sprite(SpriteKind::gem),
                            .preserve_aspect = true,
                            .raycast_target = false});
}

// A price the balance does not reach reads as out of reach (a greyed tag, the number in a soft red); a
// press on it shakes the tag and, in the number's place, says how many gems are missing for a moment.
void answer_unaffordable(World& world, Button& button, GameObject& tag, Text& number, int price) {
  const RectTransform& at = *number.game_object().get<RectTransform>();
  GameObject& note = ui_node(world, tag, tag.name() + "Short",
                             {.anchor_min = at.anchor_min,
                              .anchor_max = at.anchor_max,
                              .pivot = at.pivot,
                              .size = at.size,
                              .offset = at.offset});
  Text& note_text = note.add<Text>(TextDesc{.text = "",
                                            .color = rgba8(255, 200, 200),
                                            .font_size = number.font_size * 0.8f,
                                            .align = TextAlign::left,
                                            .effect = TextEffect::outline,
                                            .effect_color = {0.45f, 0.05f, 0.1f, 0.9f}});
  Animator& look = tag.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::custom,
                 .step = [price, image = Ref<Image>(tag.get<Image>()), number = Ref<Text>(&number),
                          note = Ref<Text>(&note_text),
                          rect = Ref<RectTransform>(tag.get<RectTransform>())](Animator& a, float dt) {
                   const int short_by = price - gem_balance(a.world());
                   const float shake = std::max(0.0f, a.get_float("shake") - dt / 1.2f);
                   a.set_float("shake", shake);
                   const bool telling = shake > 0.0f && short_by > 0;
                   if (image) image->color = short_by > 0 ? rgba8(196, 176, 140) : k_gold;
                   if (number) {
                     number->color = short_by > 0 ? rgba8(255, 200, 200) : k_white;
                     number->set_enabled(!telling);
                   }
                   if (note) note->text = telling ? "NEED " + std::to_string(short_by) : "";
                   if (rect)
                     rect->offset.x =
                         shake > 0.6f ? 14.0f * std::sin(a.time() * 55.0f) * (shake - 0.6f) / 0.4f : 0.0f;
                 }}}});
  button.on_click = [inner = std::move(button.on_click), look = Ref<Animator>(&look), price, &world] {
    if (look && look->game_object().active_in_hierarchy() && gem_balance(world) < price)
      look->set_float("shake", 1.0f);
    if (inner) inner();
  };
}

// A buy-or-use pill: "USE" underneath, and for an item still for sale a gold price tag over it that goes
// once the item is bought. Returns the button; `tag` gets the price tag when there is a price.
GameObject& item_button(World& world, GameObject& card, std::string name, RectDesc rect, int price,
                        GameObject** tag, const char* class_name, std::string operation,
                        std::function<void()> on_click) {
  GameObject& button = ui_node(world, card, std::move(name), rect);
  button.add<Image>(
      ImageDesc{.color = k_use_blue, .sprite = ui_sprite(SpriteKind::button), .slice_scale = 0.9f});
  button.add<Button>(ButtonDesc{
      .operation = std::move(operation), .class_name = class_name, .on_click = std::move(on_click)});
  add_label(world, button, button.name() + "Use",
            {.anchor_min = {0, 0}, .anchor_max = {1, 1}, .size = {0, -12}, .offset = {0, -6}},
            {.text = "USE",
             .font_size = 58.0f,
             .effect = TextEffect::outline,
             .effect_color = {0.1f, 0.25f, 0.5f, 0.8f}});
  // A free item returns here without a tag and without the shake wrapper, and leaves `*tag`
  // untouched. The callers' arrays start as null, so the default item's entry stays null.
  if (price <= 0) return button;
  GameObject& price_tag = ui_node(world, button, button.name() + "Price", fill_parent());
  // The tag covers the whole button and its "USE" label, but is no raycast target, so presses
  // still reach the button underneath.
  price_tag.add<Image>(ImageDesc{.color = k_gold,
                                 .sprite = ui_sprite(SpriteKind::button),
                                 .slice_scale = 0.9f,
                                 .raycast_target = false});
  // Icon, number and font scale with the button's height, so one layout serves both pages. A ball
  // button of height 96 gets an icon of about 60 and a font of about 58; a theme button of height
  // 100 gets 62 and 60.
  const float h = rect.size.y;
  gem_icon(world, price_tag, placed({0.5f, 0.5f}, {h * 0.62f, h * 0.62f}, {-h * 0.55f, -5.0f}));
  Text& number = add_label(world, price_tag, price_tag.name() + "Text",
                           placed({0.5f, 0.5f}, {h * 1.4f, h * 0.8f}, {h * 0.32f, -6.0f}),
                           {.text = format_00(price),
                            .font_size = h * 0.6f,
                            .align = TextAlign::left,
                            .effect = TextEffect::outline,
                            .effect_color = {0.5f, 0.3f, 0.02f, 0.85f}});
  answer_unaffordable(world, *button.get<Button>(), price_tag, number, price);
  *tag = &price_tag;
  return button;
}

// An item card's face, and under what the card holds, the green wash that shows while the item is chosen:
// laid over the preview and the words, it would dim them.
GameObject& item_face(World& world, GameObject& card) {
  face(card, k_card_face);
  GameObject& wash = ui_node(world, card, card.name() + "Wash", fill_parent(), false);
  face(wash, rgba8(70, 232, 190, 60));
  return wash;
}

// The chosen item's marker: a check in the corner and "IN USE" over its button; the card's `wash` shows
// with it, from the next frame on (a frame's lag of a faint tint, never seen).
GameObject& item_marker(World& world, GameObject& card, std::string name, RectDesc button, GameObject& wash) {
  GameObject& marker = ui_node(world, card, std::move(name), fill_parent(), false);
  card.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom,
                                             .step = [marker = Ref<GameObject>(&marker),
                                                      wash = Ref<GameObject>(&wash)](Animator&, float) {
                                               if (marker && wash &&
                                                   wash->active_self() != marker->active_self())
                                                 wash->set_active(marker->active_self());
                                             }}}});
  GameObject& check =
      ui_node(world, marker, marker.name() + "Check", placed({1.0f, 0.0f}, {96.0f, 96.0f}, {-22.0f, 22.0f}));
  face(check, k_gem_green, SpriteKind::circle);
  ui_node(world, check, marker.name() + "CheckIcon", placed({0.5f, 0.5f}, {60.0f, 60.0f}))
      .add<Image>(ImageDesc{.color = k_ink,
                            .sprite = ui_sprite(SpriteKind::check),
                            .preserve_aspect = true,
                            .raycast_target = false});
  GameObject& in_use = ui_node(world, marker, marker.name() + "InUse", button);
  face(in_use, k_gem_green, SpriteKind::button);
  add_label(
      world, in_use, marker.name() + "InUseText",
      {.anchor_min = {0, 0}, .anchor_max = {1, 1}, .size = {0, -12}, .offset = {0, -6}},
      {.text = "IN USE", .color = k_ink, .font_size = button.size.y * 0.5f, .effect = TextEffect::none});
  return marker;
}

// Ball cards pass a skin with theme -1, and colour cards a theme with skin -1. The image gets no
// sprite here and is added before the preview component.
GameObject& preview(World& world, GameObject& card, std::string name, RectDesc rect, BallPreviewDesc look) {
  GameObject& object = ui_node(world, card, std::move(name), rect);
  object.add<Image>(ImageDesc{.preserve_aspect = true, .raycast_target = false});
  object.add<BallPreview>(look);
  return object;
}

// An item's celebration when it becomes the player's: its preview pops, and a flash and sparks burst out
// from the preview's centre `at`, over the page after every card so they fly over the neighbours too.
void unlock_celebration(World& world, GameObject& page, GameObject& card, GameObject& preview, glm::vec2 at,
                        UnlockCelebrationDesc desc) {
  GameObject& burst = ui_node(world, page, preview.name() + "Burst", top({0.0f, 0.0f}, at), false);
  ui_node(world, burst, burst.name() + "Flash", placed({0.5f, 0.5f}, {300.0f, 300.0f}))
      .add<Image>(ImageDesc{
          .color = rgba8(255, 240, 190), .sprite = ui_sprite(SpriteKind::circle), .raycast_target = false});
  constexpr int k_sparks = 16;
  for (int i = 1; i <= k_sparks; ++i) {
    const bool gem = i % 2 == 1;
    const float size = gem ? 76.0f : 34.0f + 8.0f * static_cast<float>(i % 3);
    ui_node(world, burst, burst.name() + std::to_string(i), placed({0.5f, 0.5f}, {size, size}))
        .add<Image>(ImageDesc{.color = gem ? k_gem_green : (i % 4 == 0 ? k_white : k_gold),
                              .sprite = ui_sprite(gem ? SpriteKind::gem : SpriteKind::circle),
                              .preserve_aspect = true,
                              .raycast_target = false});
  }
  desc.preview = preview.get<RectTransform>();
  desc.burst = &burst;
  card.add<UnlockCelebration>(desc);
}

// The page's goal card, in the room between its cards and the video offer: the next item to save for, with
// its preview, a bar of the balance against its price and the gems still missing; or, once the page is
// complete, the chosen look. `looks` are the items' previews, in the order of `items`.
void build_goal_card(World& world, GameObject& page, std::vector<ShopGoalItem> items,
                     const std::vector<BallPreviewDesc>& looks, std::string complete_text,
                     const char* complete_line) {
  GameObject& room = ui_node(world, page, page.name() + "GoalRoom",
                             {.anchor_min = {0.5f, 0.0f},
                              .anchor_max = {0.5f, 1.0f},
                              .pivot = {0.5f, 0.0f},
                              .size = {900.0f, -(k_below_cards + k_goal_room_bottom)},
                              .offset = {0.0f, k_below_cards}});
  GameObject& card = ui_node(world, room, page.name() + "Goal", placed({0.5f, 0.5f}, {900.0f, 140.0f}));
  face(card, rgba8(30, 22, 70, 70));
  const RectDesc look = placed({0.0f, 0.5f}, {124.0f, 124.0f}, {76.0f, 0.0f});
  for (size_t i = 0; i < items.size(); ++i)
    items[i].preview = &preview(world, card, card.name() + "Preview" + std::to_string(i), look, looks[i]);
  GameObject& complete = ui_node(world, card, card.name() + "Complete", fill_parent(), false);
  preview(world, complete, card.name() + "CompletePreview", look, {});
  add_label(world, complete, card.name() + "CompleteLine",
            placed({0.0f, 0.5f}, {600.0f, 50.0f}, {460.0f, 30.0f}),
            {.text = complete_line,
             .color = {1.0f, 1.0f, 1.0f, 0.85f},
             .font_size = 38.0f,
             .bold = false,
             .align = TextAlign::left});
  // The name has the top line to itself; under it the bar of the balance against the price, and after the
  // bar what is still missing, the one figure on the card (the price is on the item's own card).
  Text& title =
      add_label(world, card, card.name() + "Title", placed({0.0f, 0.5f}, {700.0f, 60.0f}, {510.0f, -28.0f}),
                {.font_size = 40.0f, .align = TextAlign::left});
  GameObject& progress = ui_node(world, card, card.name() + "Progress", fill_parent());
  GameObject& bar =
      ui_node(world, progress, card.name() + "Bar", placed({0.0f, 0.5f}, {400.0f, 34.0f}, {360.0f, 32.0f}));
  Slider& slider = bar.add<Slider>(SliderDesc{.track_color = {0.1f, 0.06f, 0.3f, 0.45f}, .padding = 5.0f});
  GameObject& words = ui_node(world, progress, card.name() + "Status",
                              placed({0.0f, 0.5f}, {300.0f, 56.0f}, {730.0f, 30.0f}));
  Text& status = words.add<Text>(TextDesc{.font_size = 36.0f, .align = TextAlign::left});
  Animator& beat = words.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::pulse, .parameter = "ready", .seconds = 0.8f, .amount = 0.08f}}});
  card.add<ShopGoal>(ShopGoalDesc{.items = std::move(items),
                                  .complete_text = std::move(complete_text),
                                  .complete = &complete,
                                  .title = &title,
                                  .progress = &progress,
                                  .bar = &slider,
                                  .status = &status,
                                  .status_beat = &beat});
}

// The page's own pill under its tab: switching pages moves the highlight with them.
void tab_highlight(World& world, GameObject& page, float x) {
  // The highlight is a child of its page, so it appears and disappears with the page and needs no
  // switching code. Its x is in page coordinates and has to match the tab button's.
  face(ui_node(world, page, page.name() + "Tab", top({420.0f, 112.0f}, {x, 360.0f})),
       rgba8(255, 255, 255, 70), SpriteKind::button);
}

void build_ball_page(World& world, GameObject& page, GameObject& close) {
  tab_highlight(world, page, 325.0f);
  BallsShopScriptDesc desc{.CloseButton = &close,
                           .Ball_01_Price = k_ball_prices[0],
                           .Ball_02_Price = k_ball_prices[1],
                           .Ball_03_Price = k_ball_prices[2],
                           .Ball_04_Price = k_ball_prices[3]};
  BallsShopScript& shop = page.add<BallsShopScript>(desc);
  const std::array<glm::vec2, k_skin_count> centres = {glm::vec2(200, 660), glm::vec2(540, 660),
                                                       glm::vec2(880, 660), glm::vec2(370, 1090),
                                                       glm::vec2(710, 1090)};
  const std::array<void (BallsShopScript::*)(), k_skin_count> handlers = {
      &BallsShopScript::Ball_Default, &BallsShopScript::Ball_01, &BallsShopScript::Ball_02,
      &BallsShopScript::Ball_03, &BallsShopScript::Ball_04};
  const std::array<const char*, k_skin_count> operations = {"Ball_Default", "Ball_01", "Ball_02", "Ball_03",
                                                            "Ball_04"};
  const glm::vec2 card_size(320.0f, 410.0f);
  std::array<GameObject*, k_skin_count> buttons{}, markers{}, tags{}, cards{}, previews{};
  for (int skin = 0; skin < k_skin_count; ++skin) {
    const std::string id = skin == 0 ? "default" : "0" + std::to_string(skin);
    GameObject& card = ui_node(world, page, "BallCard_" + id, top(card_size, centres[skin]));
    GameObject& wash = item_face(world, card);
    previews[skin] =
        &preview(world, card, "BallPreview_" + id, placed({0.5f, 0.0f}, {250.0f, 250.0f}, {0.0f, 138.0f}),
                 {.skin = skin, .theme = -1});
    cards[skin] = &card;
    add_label(world, card, "BallName_" + id, placed({0.5f, 0.0f}, {300.0f, 60.0f}, {0.0f, 272.0f}),
              {.text = std::string(skin_name(skin)), .font_size = 44.0f});
    const RectDesc button_rect = placed({0.5f, 1.0f}, {272.0f, 96.0f}, {0.0f, -62.0f});
    const int price = skin == 0 ? 0 : k_ball_prices[skin - 1];
    buttons[skin] =
        &item_button(world, card, skin == 0 ? "Button_Default" : "Button_" + id, button_rect, price,
                     &tags[skin], k_balls_class, operations[skin], bind_operation(shop, handlers[skin]));
    markers[skin] = &item_marker(world, card, "select_ball_" + id, button_rect, wash);
  }
  const std::array<std::string_view, k_skin_count> purchased = {"", k_ball_01_purchased, k_ball_02_purchased,
                                                                k_ball_03_purchased, k_ball_04_purchased};
  for (int skin = 1; skin < k_skin_count; ++skin)
    unlock_celebration(world, page, *cards[skin], *previews[skin],
                       centres[skin] + glm::vec2(0.0f, 138.0f - 205.0f),
                       {.purchased_key = purchased[skin], .chosen_key = k_game_texture, .number = skin});
  std::vector<ShopGoalItem> goals;
  std::vector<BallPreviewDesc> looks;
  for (int skin = 1; skin < k_skin_count; ++skin) {
    goals.push_back(
        {.purchased_key = purchased[skin], .price = k_ball_prices[skin - 1], .name = skin_name(skin)});
    looks.push_back({.skin = skin, .theme = -1});
  }
  build_goal_card(world, page, std::move(goals), looks, "ALL BALLS COLLECTED", "Every ball is yours");
  shop.Button_Default = buttons[0];
  shop.Button_01 = buttons[1];
  shop.Button_02 = buttons[2];
  shop.Button_03 = buttons[3];
  shop.Button_04 = buttons[4];
  shop.select_ball_default = markers[0];
  shop.select_ball_01 = markers[1];
  shop.select_ball_02 = markers[2];
  shop.select_ball_03 = markers[3];
  shop.select_ball_04 = markers[4];
  shop.ball_01_price_tag = tags[1];
  shop.ball_02_price_tag = tags[2];
  shop.ball_03_price_tag = tags[3];
  shop.ball_04_price_tag = tags[4];
}

glm::vec2 theme_centre(int theme) {
  return {540.0f, 590.0f + 275.0f * static_cast<float>(theme)};
}

void build_color_page(World& world, GameObject& page, GameObject& close) {
  tab_highlight(world, page, 755.0f);
  ColorShopScript& shop = page.add<ColorShopScript>(ColorShopScriptDesc{
      .CloseButton = &close, .theme_01_Price = k_theme_prices[0], .theme_02_Price = k_theme_prices[1]});
  const std::array<void (ColorShopScript::*)(), k_theme_count> handlers = {
      &ColorShopScript::Theme_Default, &ColorShopScript::Theme_01, &ColorShopScript::Theme_02};
  const std::array<const char*, k_theme_count> operations = {"Theme_Default", "Theme_01", "Theme_02"};
  const std::array<const char*, k_theme_count> blurbs = {"The classic glow", "Cool sky, icy trail",
                                                         "Night blue, gold trail"};
  const glm::vec2 card_size(900.0f, 250.0f);
  std::array<GameObject*, k_theme_count> buttons{}, markers{}, tags{}, cards{}, previews{};
  for (int theme = 0; theme < k_theme_count; ++theme) {
    const std::string id = theme == 0 ? "default" : "0" + std::to_string(theme);
    GameObject& card = ui_node(world, page, "ThemeCard_" + id, top(card_size, theme_centre(theme)));
    GameObject& wash = item_face(world, card);
    previews[theme] =
        &preview(world, card, "ThemePreview_" + id, placed({0.0f, 0.5f}, {230.0f, 230.0f}, {140.0f, 0.0f}),
                 {.skin = -1, .theme = theme});
    cards[theme] = &card;
    add_label(world, card, "ThemeName_" + id, placed({0.0f, 0.5f}, {340.0f, 80.0f}, {430.0f, -34.0f}),
              {.text = std::string(theme_name(theme)), .font_size = 66.0f, .align = TextAlign::left});
    add_label(world, card, "ThemeBlurb_" + id, placed({0.0f, 0.5f}, {340.0f, 60.0f}, {430.0f, 40.0f}),
              {.text = blurbs[theme],
               .color = {1.0f, 1.0f, 1.0f, 0.85f},
               .font_size = 38.0f,
               .bold = false,
               .align = TextAlign::left});
    const RectDesc button_rect = placed({1.0f, 0.5f}, {230.0f, 100.0f}, {-145.0f, 8.0f});
    const int price = theme == 0 ? 0 : k_theme_prices[theme - 1];
    buttons[theme] =
        &item_button(world, card, theme == 0 ? "Button_default" : "Button_" + id, button_rect, price,
                     &tags[theme], k_colors_class, operations[theme], bind_operation(shop, handlers[theme]));
    markers[theme] = &item_marker(world, card, "select_theme_" + id, button_rect, wash);
  }
  for (int theme = 1; theme < k_theme_count; ++theme)
    unlock_celebration(world, page, *cards[theme], *previews[theme],
                       theme_centre(theme) + glm::vec2(140.0f - card_size.x * 0.5f, 0.0f),
                       {.purchased_key = theme == 1 ? k_theme_01_purchased : k_theme_02_purchased,
                        .chosen_key = k_game_theme,
                        .number = theme});
  build_goal_card(
      world, page,
      {{.purchased_key = k_theme_01_purchased, .price = k_theme_prices[0], .name = theme_name(1)},
       {.purchased_key = k_theme_02_purchased, .price = k_theme_prices[1], .name = theme_name(2)}},
      {{.skin = -1, .theme = 1}, {.skin = -1, .theme = 2}}, "ALL COLOURS COLLECTED", "Every colour is yours");
  shop.Button_default = buttons[0];
  shop.Button_01 = buttons[1];
  shop.Button_02 = buttons[2];
  shop.select_theme_default = markers[0];
  shop.select_theme_01 = markers[1];
  shop.select_theme_02 = markers[2];
  shop.theme_01_price_tag = tags[1];
  shop.theme_02_price_tag = tags[2];
}

// Returns the label and not the button, because the navigation holds the labels. The colour given
// here is just the starting one. The button has no image of its own: the visible pill belongs to
// the page.
Text& tab(World& world, GameObject& bar, const char* name, const char* label, float x, glm::vec4 color,
          ShopButtonScript& nav, void (ShopButtonScript::*op)(), const char* operation) {
  GameObject& button = ui_node(world, bar, name, placed({0.0f, 0.5f}, {420.0f, 112.0f}, {x, 0.0f}));
  button.add<Button>(
      ButtonDesc{.operation = operation, .class_name = k_nav_class, .on_click = bind_operation(nav, op)});
  // A dark outline keeps the grey label of the other page legible on the violet bar, and the white one crisp.
  return add_label(world, button, std::string(name) + "Text", fill_parent(),
                   {.text = label,
                    .color = color,
                    .font_size = 62.0f,
                    .effect = TextEffect::outline,
                    .effect_color = k_tab_outline});
}

// The 20-gem offer: gold and the video icon, like every video offer of the game, "+20" and a gem at its
// right end, each in its own room; the spinner rings the video icon, inside the button, while no video is
// ready. Its component joins "UI" after the panels.
Button& build_offer(World& world, GameObject& shop, GameObject& ui) {
  add_label(world, shop, "ShopOfferHint", placed({0.5f, 1.0f}, {900.0f, 70.0f}, {0.0f, k_offer_hint_y}),
            {.text = "Watch a video, get 20 gems", .font_size = 46.0f, .bold = false});
  constexpr glm::vec2 size{640.0f, 180.0f};
  constexpr float gem = 100.0f;
  constexpr float gem_margin = 45.0f;  // from the button's right end
  GameObject& offer =
      add_button(world, shop,
                 {.name = "GameShop20diamondButton",
                  .rect = placed({0.5f, 1.0f}, size, {0.0f, k_offer_y}),
                  .color = k_gold,
                  .icon = SpriteKind::video,
                  .label = "+20",
                  .font_size = 100.0f,
                  .trailing_room = gem + gem_margin,
                  .operation = "WatchButton20diamond",
                  .class_name = "WatchAdButtonScript",
                  .on_click = bind_operation_on(ui, &WatchAdButtonScript::WatchButton20diamond)});
  gem_icon(world, offer, placed({1.0f, 0.5f}, {gem, gem}, {-gem_margin - gem * 0.5f, -6.0f}));
  GameObject& spinner = add_spinner(world, offer, "ShopLoadingImage", around_button_icon(size.y));
  shop.add<GamShopPanle>(GamShopPanleDesc{.WatchadButton = offer.get<Button>(), .LoadingImage = &spinner});
  return *offer.get<Button>();
}

}  // namespace

// Assembles the shop in drawing order and returns plain pointers into it, which are good as long
// as the shop's objects live. The two result canvases are merely handed on to the navigation.
ShopCanvas build_shop_canvas(World& world, GameObject& shop, GameObject& ui, GameObject& game_over,
                             GameObject& game_complete) {
  shop.add<Canvas>(CanvasDesc{.sort_order = k_shop_layer});
  // The shop fades in over what it covers rather than appearing in one frame, and out the same way.
  shop.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  shop.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::fade, .seconds = 0.2f}}});
  shop.add<CloseFade>();
  GameObject& background = ui_node(world, shop, "ShopBackground", fill_parent());
  background.add<Image>(ImageDesc{.sprite = gradient_sprite({0.42f, 0.3f, 0.78f}, {0.62f, 0.5f, 0.92f})});
  // The header wears the chosen theme's colour, so a new theme shows here the moment it is picked. It lies
  // on the background, under the title, balance and close button.
  GameObject& header =
      ui_node(world, background, "ShopHeader",
              {.anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0.0f}, .size = {0, 270}});
  Image& header_image = header.add<Image>(ImageDesc{.color = k_band_violet, .raycast_target = false});
  add_label(world, shop, "ShopTitle", placed({0.5f, 0.0f}, {700.0f, 160.0f}, {0.0f, k_top_row}),
            title_text("SHOP", 130.0f));
  // Closing goes through the shop's navigation, which comes once the pages are there.
  GameObject& close = add_round_button(world, shop,
                                       {.name = "ShopCloseButton",
                                        .rect = placed({0.0f, 0.0f}, {150.0f, 150.0f}, {110.0f, k_top_row}),
                                        .color = rgba8(255, 110, 110),
                                        .icon = SpriteKind::close,
                                        .operation = "CloseButton",
                                        .class_name = k_nav_class});
  Text& balance = add_balance_pill(world, shop, "ShopBalance", top_right({270.0f, 100.0f}, {40.0f, 80.0f}));
  // The balance pulses while the offer's gems come in.
  GameObject& pill = *balance.game_object().parent();
  // The animator sits on the pill, the parent of the balance text, so the whole pill pulses and
  // not the number alone. It is returned as `collect` so the caller can drive the "collect"
  // parameter.
  Animator& collect = pill.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::pulse, .parameter = "collect", .seconds = 0.3f, .amount = 0.1f}}});
  // The tab bar wears the theme's translucent colour, darkened by a well over it, so both labels have a
  // darker ground than the violet around them. Both lie under the pages, whose highlight pills glow over
  // them, and under the tab buttons with their labels, which come after the pages.
  GameObject& bar = ui_node(world, shop, "ShopTabs", top(k_tab_bar_size, k_tab_bar_centre));
  Image& bar_image = face(bar, rgba8(30, 22, 70, 90));
  face(ui_node(world, bar, "ShopTabsWell", fill_parent()), rgba8(30, 22, 70, 140));

  GameObject& balls = ui_node(world, shop, "BallsShop", fill_parent());
  build_ball_page(world, balls, close);
  // The colour page starts inactive and the ball page active, which has to agree with the tabs'
  // starting colours: white for the balls, grey for the colours.
  GameObject& colors = ui_node(world, shop, "ColorsShop", fill_parent(), false);
  build_color_page(world, colors, close);

  ShopButtonScript& nav = shop.add<ShopButtonScript>(ShopButtonScriptDesc{
      .ShopCanvas = &shop,
      .GameOverCanvas = &game_over,
      .GameComleteCanvas = &game_complete,
      .BallsShop = &balls,
      .ColorsShop = &colors,
  });
  // A second container with the bar's rectangle, added after the pages so the tab labels lie over
  // the highlight pills. Inside it, x 225 and 655 match the highlights at 325 and 755.
  GameObject& tabs = ui_node(world, shop, "ShopTabButtons", top(k_tab_bar_size, k_tab_bar_centre));
  nav.ballButton = &tab(world, tabs, "BallsTab", "BALLS", 225.0f, k_white, nav,
                        &ShopButtonScript::BallsButton, "BallsButton");
  nav.colorButton = &tab(world, tabs, "ColorsTab", "COLOURS", 655.0f, k_tab_grey, nav,
                         &ShopButtonScript::ColorsButton, "ColorsButton");
  header.add<Top_Image_Bg_Color_Script>(
      Top_Image_Bg_Color_ScriptDesc{.targetImage = &header_image, .myImage = &bar_image});

  Button& offer = build_offer(world, shop, ui);
  // The pages need the close button, the navigation needs the pages, and the close button needs
  // the navigation. Creating the button without a handler and binding it here breaks that circle.
  close.get<Button>()->on_click = bind_operation(nav, &ShopButtonScript::CloseButton);
  return {.balance = &balance, .close = close.get<Button>(), .offer = &offer, .collect = &collect};
}

}  // namespace sky
