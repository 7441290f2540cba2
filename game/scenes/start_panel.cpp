/*
 * Builds the start screen in one pass under a panel the caller supplies: title and tagline, then
 * three buttons, then the gem balance. Each button carries its press as a bound method of the
 * script passed in, so what a press does is decided there. The play button and the balance text go
 * back to the caller as pointers.
 */
#include "game/scenes/start_panel.h"

#include "game/scenes/ui_style.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace sky {

StartPanel build_start_panel(World& world, GameObject& panel, StartCanvasButtonScript& ui) {
  add_label(world, panel, "StartTitle", placed({0.5f, 0.22f}, {1000.0f, 230.0f}),
            title_text("SKY DUO", 190.0f));
  // Shares the title's anchor and sits 140 units below it (y grows downward), so the gap between
  // the two does not change with the panel's height.
  add_label(world, panel, "StartTagline", placed({0.5f, 0.22f}, {1000.0f, 90.0f}, {0.0f, 140.0f}),
            {.text = "One finger for each ball",
             .font_size = 56.0f,
             .effect = TextEffect::outline,
             .effect_color = {0.16f, 0.08f, 0.4f, 0.6f}});

  GameObject& play = add_button(world, panel,
                                {.name = "PlayButton",
                                 .rect = placed({0.5f, 0.66f}, {640.0f, 240.0f}),
                                 .color = k_gold,
                                 .icon = SpriteKind::play,
                                 .label = "PLAY",
                                 .font_size = 120.0f,
                                 .operation = "Start_Button",
                                 .class_name = k_ui_class,
                                 .on_click = bind_operation(ui, &StartCanvasButtonScript::Start_Button)});
  // A slow beat invites the first tap.
  play
      .add<Animator>(AnimatorDesc{
          .clips = {{.kind = ClipKind::pulse, .parameter = "idle", .seconds = 1.3f, .amount = 0.05f}}})
      .set_float("idle", 1.0f);

  // Shop and settings mirror each other 170 units either side of the middle; at 200 wide that
  // leaves 140 between them.
  add_round_button(world, panel,
                   {.name = "ShopButton",
                    .rect = placed({0.5f, 0.8f}, {200.0f, 200.0f}, {-170.0f, 0.0f}),
                    .color = rgba8(182, 117, 245),
                    .icon = SpriteKind::shop,
                    .operation = "ShopButton",
                    .class_name = k_ui_class,
                    .on_click = bind_operation(ui, &StartCanvasButtonScript::ShopButton)});
  // The operation string follows the method's spelling, SettinButton, while the node is
  // SettingButton; the compiler checks the method but not the string.
  add_round_button(world, panel,
                   {.name = "SettingButton",
                    .rect = placed({0.5f, 0.8f}, {200.0f, 200.0f}, {170.0f, 0.0f}),
                    .color = rgba8(118, 184, 245),
                    .icon = SpriteKind::settings,
                    .operation = "SettinButton",
                    .class_name = k_ui_class,
                    .on_click = bind_operation(ui, &StartCanvasButtonScript::SettinButton)});

  return {.play = &play,
          .balance =
              &add_balance_pill(world, panel, "StartBalance", top_right({270.0f, 100.0f}, {40.0f, 60.0f}))};
}

}  // namespace sky
