/*
 * Fills two ready-made panel nodes with cards, labels and buttons. The entry point at the end
 * first adds the two components that answer the buttons, then passes each to the builder of its
 * panel, which binds the buttons to its methods. Game state is not touched while building; that is
 * left to the bound methods when a button is pressed.
 */
#include "game/scenes/all_complete_panel.h"

#include "game/scenes/ui_style.h"
#include "game/ui_root/all_level_complete.h"
#include "platform/ui/button.h"

namespace sky {
namespace {

// Every button states its class and operation as text beside the method bound in `on_click`.
// Renaming a method means changing both.
constexpr const char* k_end_class = "AllLevelComplete";
constexpr const char* k_reset_class = "ResetGameCanvas";

// `end` sits on the UI root's object, not on `panel`, so the buttons here call a component outside
// the panel they belong to.
void build_end_panel(World& world, GameObject& panel, AllLevelComplete& end) {
  // A night sky of its own: nothing of the start screen (least of all a level 61) shows through.
  panel.add<Image>(ImageDesc{.sprite = gradient_sprite({0.12f, 0.12f, 0.3f}, {0.42f, 0.3f, 0.66f})});
  // Each star packs x, y and size into one vector: (130, 210, 14) becomes a 14 by 14 circle offset
  // 130 across and 210 down from the panel's corner. The stars are no raycast targets, so they
  // take no taps.
  for (const glm::vec3 star : {glm::vec3(130, 210, 14), glm::vec3(320, 120, 9), glm::vec3(610, 190, 12),
                               glm::vec3(900, 110, 16), glm::vec3(980, 330, 9), glm::vec3(70, 520, 10),
                               glm::vec3(1010, 640, 12), glm::vec3(60, 1500, 9), glm::vec3(1000, 1560, 14)})
    ui_node(world, panel, "AllCompleteSky", placed({0.0f, 0.0f}, {star.z, star.z}, {star.x, star.y}))
        .add<Image>(ImageDesc{.color = {1.0f, 1.0f, 0.9f, 0.8f},
                              .sprite = ui_sprite(SpriteKind::circle),
                              .raycast_target = false});
  // The rows below give their own size and their position down the card, from 190 for the stars to
  // 1140 for the last button. Nothing here spaces them automatically, so a taller row or a longer
  // text means moving its neighbours by hand.
  GameObject& card = add_card(world, panel, "AllCompleteCard",
                              placed({0.5f, 0.0f}, {920.0f, 1280.0f}, {0.0f, 930.0f}), k_band_slate);
  // `preserve_aspect` keeps the picture's proportions inside the 600 by 282 box instead of
  // stretching it.
  ui_node(world, card, "AllCompleteStars", card_row({600.0f, 282.0f}, 190.0f))
      .add<Image>(
          ImageDesc{.sprite = praise_stars_sprite(3, 3), .preserve_aspect = true, .raycast_target = false});
  add_label(world, card, "AllCompleteTitle", card_row({860.0f, 150.0f}, 400.0f),
            title_text("YOU DID IT!", 120.0f));
  // The level count is plain text here and does not follow the level rules, so it has to be edited
  // if the number of levels changes.
  add_label(world, card, "AllCompleteText", card_row({780.0f, 150.0f}, 530.0f),
            {.text = "All 60 levels are done.\nThe whole sky is yours!",
             .font_size = 52.0f,
             .bold = false,
             .wrap = true});

  add_button(world, card,
             {.name = "ResetButton",
              .rect = card_row({660.0f, 190.0f}, 740.0f),
              .color = k_gold,
              .icon = SpriteKind::restart,
              .label = "PLAY AGAIN",
              .font_size = 76.0f,
              .operation = "ResetButton",
              .class_name = k_end_class,
              .on_click = bind_operation(end, &AllLevelComplete::ResetButton)});
  // The returned button is kept because its icon is replaced below. That icon is looked up as the
  // button's name plus "Icon"; if only one of the two names changes, the lookup finds nothing and
  // the shop icon stays.
  GameObject& store = add_button(world, card,
                                 {.name = "UpgradeButton",
                                  .rect = card_row({660.0f, 170.0f}, 950.0f),
                                  .color = rgba8(118, 184, 245),
                                  .icon = SpriteKind::shop,
                                  .label = "RATE US",
                                  .font_size = 70.0f,
                                  .operation = "UpgradeButton",
                                  .class_name = k_end_class,
                                  .on_click = bind_operation(end, &AllLevelComplete::UpgradeButton)});
  // A star for the rating, in place of the toolkit's icon; the picture is wide, so its box is too.
  if (GameObject* icon = store.child_named("UpgradeButtonIcon")) {
    icon->get<Image>()->sprite = praise_stars_sprite(1, 2);
    icon->get<RectTransform>()->size = {200.0f, 200.0f};
  }
  // The node's name and the operation differ: "QuitButton" runs `CloseButton`. `ResetGameCanvas`
  // has an operation of the same name, so the class name is what tells the two apart.
  add_button(world, card,
             {.name = "QuitButton",
              .rect = card_row({440.0f, 130.0f}, 1140.0f),
              .color = rgba8(255, 110, 110),
              .icon = SpriteKind::close,
              .label = "QUIT",
              .font_size = 60.0f,
              .operation = "CloseButton",
              .class_name = k_end_class,
              .on_click = bind_operation(end, &AllLevelComplete::CloseButton)});
}

// Unlike the end panel's component, `reset` lives on the panel it serves.
void build_reset_panel(World& world, GameObject& panel, ResetGameCanvas& reset) {
  // This panel takes the shared backdrop, where the end panel paints a sky of its own.
  add_backdrop(panel);
  GameObject& card = add_card(world, panel, "ResetCard",
                              placed({0.5f, 0.0f}, {860.0f, 760.0f}, {0.0f, 900.0f}), k_band_violet);
  add_label(world, card, "ResetTitle", card_row({780.0f, 140.0f}, 130.0f),
            title_text("START AGAIN?", 100.0f));
  // These words only describe the reset. `RightButton` carries it out, so a change to what it
  // keeps must be matched here.
  add_label(world, card, "ResetText", card_row({720.0f, 200.0f}, 320.0f),
            {.text = "Back to level 1.\nYour gems, balls and colours stay yours.",
             .font_size = 50.0f,
             .bold = false,
             .wrap = true});
  add_button(world, card,
             {.name = "ResetYesButton",
              .rect = card_row({560.0f, 190.0f}, 560.0f),
              .color = k_gold,
              .icon = SpriteKind::check,
              .label = "YES",
              .font_size = 90.0f,
              .operation = "RightButton",
              .class_name = k_reset_class,
              .on_click = bind_operation(reset, &ResetGameCanvas::RightButton)});
  // Placed from the card's top right corner, not as a row: the offset of -26 and 26 brings it in
  // from the right edge and down from the top.
  add_round_button(world, card,
                   {.name = "ResetCloseButton",
                    .rect = placed({1.0f, 0.0f}, {130.0f, 130.0f}, {-26.0f, 26.0f}),
                    .color = rgba8(255, 110, 110),
                    .icon = SpriteKind::close,
                    .operation = "CloseButton",
                    .class_name = k_reset_class,
                    .on_click = bind_operation(reset, &ResetGameCanvas::CloseButton)});
}

}  // namespace

// The pointers in `desc` default to null and are handed on unchecked, so it is up to the caller to
// fill them in.
void build_all_complete_panel(World& world, GameObject& ui, GameObject& end_panel, GameObject& reset_panel,
                              const AllCompletePanelDesc& desc) {
  // Added before the panels are built, since the buttons bind to this object. It also receives
  // both panels, the confirmation included.
  AllLevelComplete& end = ui.add<AllLevelComplete>(AllLevelCompleteDesc{.CurruntPanle = desc.play,
                                                                        .AllCompletePanle = &end_panel,
                                                                        .GameComplePanle = desc.game_complete,
                                                                        .ResetPanle = &reset_panel});
  // Takes the start panel and the level label, the two things outside its own panel that it acts
  // on.
  ResetGameCanvas& reset = reset_panel.add<ResetGameCanvas>(
      ResetGameCanvasDesc{.StartPanle = desc.start, .CurruntLevelText = desc.level});
  build_end_panel(world, end_panel, end);
  build_reset_panel(world, reset_panel, reset);
}

}  // namespace sky
