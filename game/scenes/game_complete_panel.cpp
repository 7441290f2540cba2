#include "game/scenes/game_complete_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/cosmetics/theme_image.h"
#include "game/scenes/ui_style.h"
#include "game/ui_root/game_complete_script.h"
#include "game/ui_root/gem_count_up.h"
#include "game/ui_root/gem_doubling.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace sky {
namespace {

constexpr const char* k_class = "GameCompleteScript";
constexpr const char* k_multiply_class = "Watch2Multiply";
constexpr glm::vec2 k_card_size{920.0f, 1200.0f};
constexpr float k_card_top = 250.0f;
// Where the balance pill sits, from the gem plate's centre: the won gems fly there.
constexpr glm::vec2 k_balance_from_plate{365.0f, -830.0f};
constexpr int k_flying_gems = 6;
constexpr glm::vec2 k_offer_size{680.0f, 220.0f};
// The doubling offer's row, which the next-level button takes once the offer is gone, from the card's top.
constexpr float k_offer_row = 905.0f;
constexpr glm::vec2 k_next_size{620.0f, 210.0f};
// Without the offer the card ends this far under the next-level button's row.
constexpr float k_card_bottom_margin = 80.0f;
constexpr float k_card_height_without_offer = k_offer_row + k_next_size.y * 0.5f + k_card_bottom_margin;
// How fast the card closes up, in reference pixels a second: it takes a sixth of a second.
constexpr float k_fit_speed = (k_card_size.y - k_card_height_without_offer) * 6.0f;

struct Praise {
  const char* caption;
  int stars;
};
constexpr Praise k_praise[] = {{"BRAVO!", 3}, {"COOL!", 2},  {"EXCELLENT!", 3},
                               {"GOOD!", 2},  {"GREAT!", 3}, {"NOT BAD!", 1}};

// A dark pill with a theme-coloured face: the theme's colour reads on any card.
Image& themed_plate(World& world, GameObject& object) {
  add_picture(object, k_ink, ui_sprite(SpriteKind::rounded_panel), false);
  GameObject& face = ui_node(world, object, object.name() + "Face", fill_parent());
  return add_picture(face, k_band_violet, ui_sprite(SpriteKind::rounded_panel), false);
}

template <class Picture>
void dress(Picture& picture, Ref<Image> Picture::*image, Sprite Picture::*b1, Sprite Picture::*b2,
           Sprite Picture::*b3, Image& widget, int stars) {
  picture.*image = &widget;
  picture.*b1 = praise_stars_sprite(stars, 1);
  picture.*b2 = praise_stars_sprite(stars, 2);
  picture.*b3 = praise_stars_sprite(stars, 3);
}

// The six praise pictures, one shown at a time, and the caption that goes with the one shown.
Completed_Text_ScriptDesc build_praise(World& world, GameObject& card) {
  Completed_Text_ScriptDesc praise;
  GameObject& pictures = ui_node(world, card, "PraisePictures", card_row({560.0f, 262.0f}, 235.0f));
  std::vector<GameObject*> images;
  for (int k = 0; k < 6; ++k) {
    GameObject& picture =
        ui_node(world, pictures, std::string("Praise") + k_praise[k].caption, fill_parent(), k == 0);
    Image& image = add_picture(picture, k_white, praise_stars_sprite(k_praise[k].stars, 1));
    const int stars = k_praise[k].stars;
    switch (k) {
      using B = Text_Image_Bravo_Script;
      using C = Text_Image_Cool_Script;
      using E = Text_Image_Escellent_Script;
      using G = Text_Image_Good_script;
      using R = Text_Image_Great_script;
      using N = Text_Image_Not_Bad_script;
      case 0:
        dress(picture.add<B>(), &B::B_Image, &B::b_01, &B::b_02, &B::b_03, image, stars);
        break;
      case 1:
        dress(picture.add<C>(), &C::c_Image, &C::c_01, &C::c_02, &C::c_03, image, stars);
        break;
      case 2:
        dress(picture.add<E>(), &E::e_Image, &E::e_01, &E::e_02, &E::e_03, image, stars);
        break;
      case 3:
        dress(picture.add<G>(), &G::g_Image, &G::g_01, &G::g_02, &G::g_03, image, stars);
        break;
      case 4:
        dress(picture.add<R>(), &R::g_Image, &R::g_01, &R::g_02, &R::g_03, image, stars);
        break;
      default:
        dress(picture.add<N>(), &N::n_Image, &N::n_01, &N::n_02, &N::n_03, image, stars);
        break;
    }
    images.push_back(&picture);
    praise.c_strings.emplace_back(k_praise[k].caption);
  }
  praise.c_images = images;
  praise.Completed_Text = &add_label(world, card, "CompletedText", card_row({860.0f, 170.0f}, 445.0f),
                                     title_text(k_praise[0].caption, 130.0f));
  add_label(world, card, "CompletedSubtitle", card_row({800.0f, 80.0f}, 545.0f),
            {.text = "LEVEL COMPLETE", .font_size = 56.0f});
  return praise;
}

struct GemPlate {
  GameObject* plate;
  Image* face;
  Text* coins;
};

// The gems won, on a plate that pulses while they count into the balance, and the gems that fly off it.
GemPlate build_gem_plate(World& world, GameObject& card) {
  GameObject& plate = ui_node(world, card, "COllected_Coins", card_row({520.0f, 160.0f}, 690.0f));
  Image& face = themed_plate(world, plate);
  ui_node(world, plate, "COllected_Coins_Gem", placed({0.0f, 0.5f}, {120.0f, 120.0f}, {95.0f, 0.0f}))
      .add<Image>(ImageDesc{.color = k_gem_green,
                            .sprite = ui_sprite(SpriteKind::gem),
                            .preserve_aspect = true,
                            .raycast_target = false});
  Text& coins = add_label(world, plate, "COllected_Coins_text",
                          {.anchor_min = {0.0f, 0.0f},
                           .anchor_max = {1.0f, 1.0f},
                           .size = {-190.0f, 0.0f},
                           .offset = {75.0f, 0.0f}},
                          title_text("20", 118.0f));
  for (int k = 0; k < k_flying_gems; ++k)
    ui_node(world, plate, "FlyingGem", placed({0.5f, 0.5f}, {70.0f, 70.0f}), false)
        .add<Image>(ImageDesc{.color = k_gem_green,
                              .sprite = ui_sprite(SpriteKind::gem),
                              .preserve_aspect = true,
                              .raycast_target = false});
  return {.plate = &plate, .face = &face, .coins = &coins};
}

// A spinner that turns while it shows.
// While the count-up runs ("collect" is 1 and the next-level button has not come yet) the plate beats and
// gems leave it for the balance pill in a stream; once it is over the plate rests.
AnimatorClip count_up_feel(GameObject& next) {
  return {.kind = ClipKind::custom, .step = [next = Ref<GameObject>(&next)](Animator& a, float) {
            const bool counting = a.get_float("collect") >= 1.0f && next && !next->active_self();
            GameObject& plate = a.game_object();
            const float beat = counting ? 0.07f * std::abs(std::sin(a.time() * 9.0f)) : 0.0f;
            plate.get<RectTransform>()->scale = glm::vec2(1.0f + beat);
            int k = 0;
            for (GameObject* gem : plate.children()) {
              if (gem->name() != "FlyingGem") continue;
              gem->set_active(counting);
              const float t = std::fmod(a.time() * 1.6f + static_cast<float>(k++) / k_flying_gems, 1.0f);
              // An arc that rises first, then sweeps right into the pill, shrinking as it goes.
              const glm::vec2 line = k_balance_from_plate * glm::vec2(t * t, t);
              const float lift = 120.0f * std::sin(t * 3.14159f);
              auto* rect = gem->get<RectTransform>();
              rect->offset = line + glm::vec2(-lift, 0.0f);
              rect->scale = glm::vec2(1.0f - 0.45f * t);
            }
          }};
}

// Once the doubling offer and its "no thanks" are gone the card closes up to end under the next-level
// button's row, where the button pops in as soon as the gems have counted in, mostly within a second: one
// change, rather than a shrink and a grow again within that second. It eases, its top edge staying put.
void fit_card_to_offer(GameObject& covered, GameObject& card, GameObject& offer) {
  struct Parts {
    Ref<GameObject> card, shadow, offer;
  };
  const Parts parts{&card, covered.child_named(card.name() + "Shadow"), &offer};
  covered.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::custom, .step = [parts](Animator&, float dt) {
                   if (!parts.card || !parts.offer) return;
                   auto* rect = parts.card->get<RectTransform>();
                   const float height =
                       parts.offer->active_self() ? k_card_size.y : k_card_height_without_offer;
                   const float step = k_fit_speed * dt;
                   rect->size.y += std::clamp(height - rect->size.y, -step, step);
                   rect->offset.y = k_card_top + rect->size.y * 0.5f;
                   if (auto* shadow = parts.shadow ? parts.shadow->get<RectTransform>() : nullptr) {
                     shadow->size.y = rect->size.y + k_card_shadow_grow;
                     shadow->offset.y = rect->offset.y + k_card_shadow_drop;
                   }
                 }}}});
}

}  // namespace

GameCompletePanel build_game_complete_panel(World& world, const OutcomePanelDesc& desc) {
  GameObject& panel = *desc.panel;
  GameObject& covered = *desc.covered;
  StartCanvasButtonScript& root = *desc.root;
  GameObject& ui = root.game_object();
  add_backdrop(panel);
  // Laid out from the card's top edge down.
  GameObject& card = add_card(world, covered, "GameCompleteCard",
                              placed({0.5f, 0.0f}, k_card_size, {0.0f, k_card_top + k_card_size.y * 0.5f}));
  Completed_Text_ScriptDesc praise = build_praise(world, card);
  // Shown once the gems are counted in; its press goes to the panel's script, which comes below.
  GameObject& next = add_button(world, card,
                                {.name = "NextButton",
                                 .rect = card_row(k_next_size, k_offer_row),
                                 .color = k_gold,
                                 .icon = SpriteKind::next,
                                 .label = "NEXT",
                                 .font_size = 100.0f,
                                 .operation = "Next_Button",
                                 .class_name = k_class});
  next.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.3f, .from = 0.6f}}});
  next.set_active(false);
  Text& balance =
      add_outcome_footer(world, covered, root, "GameCompleteShopButton", 0.0f, "GameCompleteBalance");

  // The level rides on the card's top edge, in the colour of the chosen theme.
  GameObject& badge = ui_node(world, card, "GameCompleteLevelBadge", card_row({500.0f, 140.0f}, 0.0f));
  Image& badge_image = themed_plate(world, badge);
  Text& level =
      add_label(world, badge, "game_complete_level_text", fill_parent(), title_text("LEVEL-01", 86.0f));

  const GemPlate plate = build_gem_plate(world, card);

  // The doubling offer: the largest thing on the card, gold with the video icon.
  GameObject& offer = ui_node(world, card, "WatchMultiButton", card_row(k_offer_size, k_offer_row));
  Watch2Multiply& multiply = ui.add<Watch2Multiply>();
  GameObject& watch = add_button(world, offer,
                                 {.name = "MultiWatchadButton",
                                  .rect = placed({0.5f, 0.5f}, k_offer_size),
                                  .color = k_gold,
                                  .icon = SpriteKind::video,
                                  .label = "x2 GEMS",
                                  .font_size = 90.0f,
                                  .operation = "WatchMultiplay",
                                  .class_name = k_multiply_class,
                                  .on_click = bind_operation(multiply, &Watch2Multiply::WatchMultiplay)});
  watch
      .add<Animator>(AnimatorDesc{
          .clips = {{.kind = ClipKind::pulse, .parameter = "idle", .seconds = 1.1f, .amount = 0.04f}}})
      .set_float("idle", 1.0f);
  // The spinner rings the button's video icon, inside the button, with the reason for the wait below.
  GameObject& spinner = add_spinner(world, watch, "MultiLoadingImage", around_button_icon(k_offer_size.y));
  add_wait_note(world, offer, "MultiWaitNote", placed({0.5f, 1.0f}, {k_offer_size.x, 50.0f}, {0.0f, 32.0f}),
                spinner);

  // Declining is always possible, and deliberately quieter.
  GameObject& no_thanks = ui_node(world, card, "nothanks_button", card_row({440.0f, 100.0f}, 1125.0f));
  no_thanks.add<Image>(
      ImageDesc{.color = rgba8(30, 22, 70, 70), .sprite = ui_sprite(SpriteKind::rounded_panel)});
  no_thanks.add<Button>(ButtonDesc{.operation = "NoThanksButton",
                                   .class_name = k_multiply_class,
                                   .on_click = bind_operation(multiply, &Watch2Multiply::NoThanksButton)});
  add_label(world, no_thanks, "nothanks_label", fill_parent(),
            {.text = "No, thanks", .color = {1.0f, 1.0f, 1.0f, 0.85f}, .font_size = 54.0f, .bold = false});

  Animator& collect = plate.plate->add<Animator>(AnimatorDesc{.clips = {count_up_feel(next)}});
  fit_card_to_offer(covered, card, offer);

  // The offer must be up first at every showing, so this goes on the panel before the panel's script.
  panel.add<TextWatchMulti>(&offer);
  GameCompleteScript& script = panel.add<GameCompleteScript>(GameCompleteScriptDesc{
      .startCanvasButtonScript = &root,
      .game_complete_level_text = &level,
      .NextButton = &next,
      .nothanks_button = &no_thanks,
      .WatchMultiButton = &offer,
      .COllected_Coins_text = plate.coins,
      .FadeinCanvas = desc.fade_in,
      .FadeOutCanvas = desc.fade_out,
      .DiamondCollectAnimation = &collect,
      .WatchadButton = watch.get<Button>(),
      .LoadingImage = &spinner,
  });
  next.get<Button>()->on_click = bind_operation(script, &GameCompleteScript::Next_Button);
  badge.add<Top_Image_Bg_Color_Script>(
      Top_Image_Bg_Color_ScriptDesc{.targetImage = &badge_image, .myImage = plate.face});

  multiply.WatchMultiButton = &offer;
  multiply.NextButton = &next;
  multiply.nothanks_button = &no_thanks;
  ui.add<AddCollectedCoins>(&collect);
  return {.balance = &balance, .praise = std::move(praise)};
}

}  // namespace sky
