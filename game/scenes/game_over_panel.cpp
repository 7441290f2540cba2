#include "game/scenes/game_over_panel.h"

#include <string>
#include <string_view>

#include "base/log.h"
#include "engine/world.h"
#include "game/ad_service/ad_service.h"
#include "game/scenes/ui_style.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace sky {
namespace {

constexpr const char* k_class = "GameOverScript";
// The card holds the revive offer when one is on offer; without it the card closes up round the caption,
// the level, a hint and the retry.
constexpr float k_card_height = 980.0f;
constexpr float k_card_height_alone = 710.0f;
constexpr float k_shadow_margin = 90.0f;
constexpr float k_hint_y = 400.0f;
constexpr float k_spin_degrees_per_second = 300.0f;
// The retry's height from the card's bottom.
constexpr float k_retry_from_bottom = -130.0f;
constexpr glm::vec4 k_retry_violet = rgba8(182, 117, 245);
constexpr glm::vec4 k_quiet_slate = rgba8(78, 105, 140);
constexpr glm::vec4 k_offer_outline = rgba8(150, 84, 0, 200);

TextDesc outlined(std::string text, float size, glm::vec4 outline = {0.16f, 0.08f, 0.4f, 0.75f}) {
  return {.text = std::move(text), .font_size = size, .effect = TextEffect::outline, .effect_color = outline};
}

GameObject* child_named(GameObject& parent, std::string_view name) {
  for (GameObject* child : parent.children())
    if (child->name() == name) return child;
  return nullptr;
}

// The first button at or below `root` bound to `op`, active or not.
Button* button_bound_to(GameObject& root, std::string_view op) {
  if (auto* button = root.get<Button>(); button && button->bound_to(op)) return button;
  for (GameObject* child : root.children())
    if (Button* found = button_bound_to(*child, op)) return found;
  return nullptr;
}

// The boot scene's card for the panel, stretched to hold the offer; a card of our own when there is none.
GameObject& card_of(World& world, GameObject& covered) {
  GameObject* card = child_named(covered, "GameOverCard");
  if (!card)
    return add_card(world, covered, "GameOverCard", placed({0.5f, 0.46f}, {920.0f, k_card_height}),
                    k_band_slate);
  if (auto* rect = card->get<RectTransform>()) rect->size.y = k_card_height;
  if (GameObject* shadow = child_named(covered, "GameOverCardShadow"))
    if (auto* rect = shadow->get<RectTransform>()) rect->size.y = k_card_height + k_shadow_margin;
  if (GameObject* captions = child_named(*card, "LosingCaptions"))
    if (auto* rect = captions->get<RectTransform>()) rect->offset.y = 130.0f;
  // The level label takes the hint's place, and the hint moves below it for a card without an offer; the
  // restart below is ours.
  if (GameObject* hint = child_named(*card, "GameOverHint"))
    if (auto* rect = hint->get<RectTransform>()) rect->offset.y = k_hint_y;
  if (GameObject* retry = child_named(*card, "RestartButton")) retry->set_active(false);
  return *card;
}

// Each frame the card takes the height of what it holds: the offer, or the hint in its place. The retry
// sits at the card's bottom and moves with it.
void fit_card_to_offer(World& world, GameObject& covered, GameObject& card, GameObject& offer) {
  struct Parts {
    Ref<GameObject> card, shadow, hint, offer;
  };
  Parts parts{&card, child_named(covered, "GameOverCardShadow"), child_named(card, "GameOverHint"), &offer};
  if (!parts.hint)
    parts.hint =
        &add_label(world, card, "GameOverHint", placed({0.5f, 0.0f}, {800.0f, 90.0f}, {0.0f, k_hint_y}),
                   {.text = "Mind the gaps and the red blocks", .font_size = 46.0f, .bold = false})
             .game_object();
  covered.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [parts](Animator&, float) {
                                                  if (!parts.card || !parts.offer) return;
                                                  const bool offered = parts.offer->active_self();
                                                  const float height =
                                                      offered ? k_card_height : k_card_height_alone;
                                                  if (auto* rect = parts.card->get<RectTransform>())
                                                    rect->size.y = height;
                                                  if (parts.shadow)
                                                    if (auto* rect = parts.shadow->get<RectTransform>())
                                                      rect->size.y = height + k_shadow_margin;
                                                  if (parts.hint) parts.hint->set_active(!offered);
                                                }}}});
}

struct Offer {
  GameObject* group;
  Button* button;
  GameObject* spinner;
  Image* icon;
};

// The revive offer: the biggest, warmest thing on the card.
Offer build_offer(World& world, GameObject& card, WatchAdButtonScript& offers) {
  GameObject& group =
      ui_node(world, card, "WatchButton", placed({0.5f, 0.0f}, {800.0f, 330.0f}, {0.0f, 530.0f}));
  group.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.35f, .from = 0.6f}}});

  GameObject& pressable =
      ui_node(world, group, "WatchadButton", placed({0.5f, 0.0f}, {800.0f, 250.0f}, {0.0f, 125.0f}));
  pressable.add<Image>(
      ImageDesc{.color = k_gold, .sprite = ui_sprite(SpriteKind::button), .slice_scale = 1.3f});
  Button& button = pressable.add<Button>(
      ButtonDesc{.interactable = false,
                 .operation = "WatchButton",
                 .class_name = "WatchAdButtonScript",
                 .on_click = bind_operation(offers, &WatchAdButtonScript::WatchButton)});
  // The icon sits on a light disc so it reads on gold; the spinner rings it while no video is ready.
  ui_node(world, pressable, "WatchIconDisc", placed({0.0f, 0.5f}, {170.0f, 170.0f}, {135.0f, -8.0f}))
      .add<Image>(ImageDesc{.color = rgba8(255, 255, 255, 90),
                            .sprite = ui_sprite(SpriteKind::circle),
                            .raycast_target = false});
  GameObject& icon =
      ui_node(world, pressable, "AnimatedImage", placed({0.0f, 0.5f}, {110.0f, 110.0f}, {135.0f, -8.0f}));
  Image& icon_image = icon.add<Image>(ImageDesc{.color = rgba8(255, 255, 255, k_offer_dimmed_alpha),
                                                .sprite = ui_sprite(SpriteKind::video),
                                                .preserve_aspect = true,
                                                .raycast_target = false});
  GameObject& spinner =
      ui_node(world, pressable, "LoadingImage", placed({0.0f, 0.5f}, {196.0f, 196.0f}, {135.0f, -8.0f}));
  spinner.add<Image>(ImageDesc{.color = k_white,
                               .sprite = ui_sprite(SpriteKind::spinner),
                               .preserve_aspect = true,
                               .raycast_target = false});
  spinner.add<Animator>(
      AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [](Animator& animator, float dt) {
                                if (auto* image = animator.game_object().get<Image>())
                                  image->rotation_degrees += k_spin_degrees_per_second * dt;
                              }}}});
  add_label(world, pressable, "WatchLabel", placed({0.5f, 0.5f}, {520.0f, 110.0f}, {95.0f, -36.0f}),
            outlined("CONTINUE", 90.0f, k_offer_outline));
  add_label(world, pressable, "WatchSubLabel", placed({0.5f, 0.5f}, {520.0f, 60.0f}, {95.0f, 50.0f}),
            outlined("WATCH A VIDEO", 44.0f, k_offer_outline));
  // Below the offer: what it gives, or while no video is ready, why not.
  add_wait_note(world, group, "WatchHint", placed({0.5f, 1.0f}, {760.0f, 60.0f}, {0.0f, -20.0f}), spinner,
                "Keep rolling from where you stopped");
  return {&group, &button, &spinner, &icon_image};
}

void wire_ad_service(World& world, StartCanvasButtonScript& root) {
  GameObject* ads = world.find_any("AdsManager");
  if (!ads) {
    log_warning("game-over panel: no \"AdsManager\"; the video offers have no ad service");
    return;
  }
  if (ads->get<Admob_Banner_Script>()) return;
  ads->add<Admob_Banner_Script>(Admob_Banner_ScriptDesc{.GameOverCanavas = root.Game_Over_Panle.get(),
                                                        .GameCompleteCanavas = root.Game_Complete_Panle.get(),
                                                        .GameShopCanavas = root.Shope_Canvas.get(),
                                                        .settings = shipped_ad_settings()});
}

WatchAdButtonScript& wire_offers(StartCanvasButtonScript& root) {
  GameObject& ui = root.game_object();
  auto* offers = ui.get<WatchAdButtonScript>();
  if (!offers) offers = &ui.add<WatchAdButtonScript>();
  offers->Game_Over_Panel = root.Game_Over_Panle;
  if (GameObject* shop = root.Shope_Canvas.get()) {
    if (!offers->GameShopCloseButton)
      offers->GameShopCloseButton = button_bound_to(*shop, "ShopButtonScript.CloseButton");
    if (!offers->GameShop20diamondButton)
      offers->GameShop20diamondButton = button_bound_to(*shop, "WatchAdButtonScript.WatchButton20diamond");
    // The shop's balance beats while the offer's gems come in.
    if (GameObject* balance = child_named(*shop, "ShopBalance"); balance && !offers->collectDiamondAnimation)
      offers->collectDiamondAnimation = balance->get<Animator>();
  }
  return *offers;
}

}  // namespace

void fill_game_over_panel(World& world) {
  GameObject* ui = world.find_any("UI");
  auto* root = ui ? ui->get<StartCanvasButtonScript>() : nullptr;
  if (!root || !root->Game_Over_Panle || !root->Game_Over_Panle2) {
    log_warning("game-over panel: the UI root or its game-over panel is missing");
    return;
  }
  GameObject& panel = *root->Game_Over_Panle;
  GameObject& covered = *root->Game_Over_Panle2;
  wire_ad_service(world, *root);
  WatchAdButtonScript& offers = wire_offers(*root);

  GameObject& card = card_of(world, covered);
  GameObject& level =
      ui_node(world, card, "GameOverLevel", placed({0.5f, 0.0f}, {440.0f, 104.0f}, {0.0f, 275.0f}));
  level.add<Image>(ImageDesc{.color = rgba8(20, 30, 60, 120),
                             .sprite = ui_sprite(SpriteKind::rounded_panel),
                             .raycast_target = false});
  Text& level_text =
      add_label(world, level, "game_over_level_text", fill_parent(), outlined("LEVEL-01", 72.0f));

  const Offer offer = build_offer(world, card, offers);
  GameOverScript& script =
      panel.add<GameOverScript>(GameOverScriptDesc{.startCanvasButtonScript = root,
                                                   .game_over_level_text = &level_text,
                                                   .WatchButton = offer.group,
                                                   .FadeinCanvas = root->FadeinCanvas.get(),
                                                   .FadeOutCanvas = root->FadeOutCanvas.get(),
                                                   .WatchadButton = offer.button,
                                                   .LoadingImage = offer.spinner,
                                                   .AnimatedImage = offer.icon});

  add_button(world, card,
             {.name = "Restart_Button",
              .rect = placed({0.5f, 1.0f}, {560.0f, 180.0f}, {0.0f, k_retry_from_bottom}),
              .color = k_retry_violet,
              .icon = SpriteKind::restart,
              .label = "RETRY",
              .font_size = 88.0f,
              .operation = "Restart_Button",
              .class_name = k_class,
              .on_click = bind_operation(script, &GameOverScript::Restart_Button)});
  fit_card_to_offer(world, covered, card, *offer.group);

  // The instant restart sits beside the boot scene's shop button, one on each side of the centre.
  float row_y = -(k_banner_height + 230.0f);
  if (GameObject* shop_button = child_named(covered, "GameOverShopButton"))
    if (auto* rect = shop_button->get<RectTransform>()) {
      row_y = rect->offset.y;
      rect->offset.x = 120.0f;
    }
  add_round_button(world, covered,
                   {.name = "StartButton",
                    .rect = placed({0.5f, 1.0f}, {170.0f, 170.0f}, {-120.0f, row_y}),
                    .color = k_quiet_slate,
                    .icon = SpriteKind::restart,
                    .operation = "StartButton",
                    .class_name = k_class,
                    .on_click = bind_operation(script, &GameOverScript::StartButton)});
}

}  // namespace sky
