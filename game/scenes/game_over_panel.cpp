#include "game/scenes/game_over_panel.h"

#include <string>
#include <vector>

#include "engine/world.h"
#include "game/scenes/ui_style.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/losing_captions.h"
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
constexpr float k_hint_y = 400.0f;
// The retry's height from the card's bottom.
constexpr float k_retry_from_bottom = -130.0f;
// The shop button and the instant restart below the card, one on each side of the centre.
constexpr float k_row_x = 120.0f;
constexpr glm::vec4 k_retry_violet = rgba8(182, 117, 245);
constexpr glm::vec4 k_quiet_slate = rgba8(78, 105, 140);
constexpr glm::vec4 k_offer_outline = rgba8(150, 84, 0, 200);

// Entries are stored as the caption script reads them: green and blue swap places on screen.
const std::vector<glm::u8vec4> k_losing_palette = {
    {255, 90, 110, 255},   // coral
    {255, 60, 200, 255},   // warm gold
    {255, 200, 120, 255},  // pink
    {90, 255, 220, 255},   // sky cyan
};

// The card, sized to hold the offer, with a losing caption and the hint that shows in the offer's place
// when there is none.
GameObject& build_card(World& world, GameObject& covered) {
  GameObject& card =
      add_card(world, covered, "GameOverCard", placed({0.5f, 0.45f}, {900.0f, k_card_height}), k_band_slate);
  GameObject& captions =
      ui_node(world, card, "LosingCaptions", placed({0.5f, 0.0f}, {860.0f, 200.0f}, {0.0f, 130.0f}));
  std::vector<GameObject*> lines;
  for (const char* caption : {"OOPS!", "SO CLOSE!", "TRY AGAIN!"}) {
    GameObject& line = ui_node(world, captions, "LosingCaption", fill_parent());
    line.add<Text>(title_text(caption, 130.0f));
    line.add<LosingtextColorScript>(LosingtextColorScriptDesc{.textColor = k_losing_palette});
    lines.push_back(&line);
  }
  captions.add<LossingTextSelect>(LossingTextSelectDesc{.text = lines});
  add_label(world, card, "GameOverHint", placed({0.5f, 0.0f}, {800.0f, 90.0f}, {0.0f, k_hint_y}),
            {.text = "Mind the gaps and the red blocks", .font_size = 46.0f, .bold = false});
  return card;
}

// Each frame the card takes the height of what it holds: the offer, or the hint in its place. The retry
// sits at the card's bottom and moves with it.
void fit_card_to_offer(GameObject& covered, GameObject& card, GameObject& offer) {
  struct Parts {
    Ref<GameObject> card, shadow, hint, offer;
  };
  const Parts parts{&card, covered.child_named("GameOverCardShadow"), card.child_named("GameOverHint"),
                    &offer};
  covered.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [parts](Animator&, float) {
                                                  if (!parts.card || !parts.offer) return;
                                                  const bool offered = parts.offer->active_self();
                                                  const float height =
                                                      offered ? k_card_height : k_card_height_alone;
                                                  if (auto* rect = parts.card->get<RectTransform>())
                                                    rect->size.y = height;
                                                  if (parts.shadow)
                                                    if (auto* rect = parts.shadow->get<RectTransform>())
                                                      rect->size.y = height + k_card_shadow_grow;
                                                  if (parts.hint) parts.hint->set_active(!offered);
                                                }}}});
}

struct Offer {
  GameObject* group;
  Button* button;
  GameObject* spinner;
  Image* icon;
};

// The revive offer: the biggest, warmest thing on the card. Its component joins "UI" after the panels.
Offer build_offer(World& world, GameObject& card, GameObject& ui) {
  GameObject& group =
      ui_node(world, card, "WatchButton", placed({0.5f, 0.0f}, {800.0f, 330.0f}, {0.0f, 530.0f}));
  group.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.35f, .from = 0.6f}}});

  GameObject& pressable =
      ui_node(world, group, "WatchadButton", placed({0.5f, 0.0f}, {800.0f, 250.0f}, {0.0f, 125.0f}));
  pressable.add<Image>(
      ImageDesc{.color = k_gold, .sprite = ui_sprite(SpriteKind::button), .slice_scale = 1.3f});
  Button& button =
      pressable.add<Button>(ButtonDesc{.interactable = false,
                                       .operation = "WatchButton",
                                       .class_name = "WatchAdButtonScript",
                                       .on_click = bind_operation_on(ui, &WatchAdButtonScript::WatchButton)});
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
      add_spinner(world, pressable, "LoadingImage", placed({0.0f, 0.5f}, {196.0f, 196.0f}, {135.0f, -8.0f}));
  add_label(world, pressable, "WatchLabel", placed({0.5f, 0.5f}, {520.0f, 110.0f}, {95.0f, -36.0f}),
            title_text("CONTINUE", 90.0f, k_offer_outline));
  add_label(world, pressable, "WatchSubLabel", placed({0.5f, 0.5f}, {520.0f, 60.0f}, {95.0f, 50.0f}),
            title_text("WATCH A VIDEO", 44.0f, k_offer_outline));
  // Below the offer: what it gives, or while no video is ready, why not.
  add_wait_note(world, group, "WatchHint", placed({0.5f, 1.0f}, {760.0f, 60.0f}, {0.0f, -20.0f}), spinner,
                "Keep rolling from where you stopped");
  return {&group, &button, &spinner, &icon_image};
}

}  // namespace

Text& build_game_over_panel(World& world, const OutcomePanelDesc& desc) {
  GameObject& panel = *desc.panel;
  GameObject& covered = *desc.covered;
  StartCanvasButtonScript& root = *desc.root;
  add_backdrop(panel);
  GameObject& card = build_card(world, covered);
  Text& balance = add_outcome_footer(world, covered, root, "GameOverShopButton", k_row_x, "GameOverBalance");

  GameObject& level =
      ui_node(world, card, "GameOverLevel", placed({0.5f, 0.0f}, {440.0f, 104.0f}, {0.0f, 275.0f}));
  level.add<Image>(ImageDesc{.color = rgba8(20, 30, 60, 120),
                             .sprite = ui_sprite(SpriteKind::rounded_panel),
                             .raycast_target = false});
  Text& level_text =
      add_label(world, level, "game_over_level_text", fill_parent(), title_text("LEVEL-01", 72.0f));

  const Offer offer = build_offer(world, card, root.game_object());
  GameOverScript& script = panel.add<GameOverScript>(GameOverScriptDesc{.startCanvasButtonScript = &root,
                                                                        .game_over_level_text = &level_text,
                                                                        .WatchButton = offer.group,
                                                                        .FadeinCanvas = desc.fade_in,
                                                                        .FadeOutCanvas = desc.fade_out,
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
  fit_card_to_offer(covered, card, *offer.group);
  add_round_button(world, covered,
                   {.name = "StartButton",
                    .rect = placed({0.5f, 1.0f}, {170.0f, 170.0f}, {-k_row_x, k_outcome_row_y}),
                    .color = k_quiet_slate,
                    .icon = SpriteKind::restart,
                    .operation = "StartButton",
                    .class_name = k_class,
                    .on_click = bind_operation(script, &GameOverScript::StartButton)});
  return balance;
}

}  // namespace sky
