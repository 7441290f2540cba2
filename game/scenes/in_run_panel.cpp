#include "game/scenes/in_run_panel.h"

#include <algorithm>

#include "game/scenes/ui_style.h"
#include "game/state/object_names.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ui/animator.h"
#include "platform/ui/slider.h"

namespace sky {
namespace {

// The progress bar belongs to a run: over the start screen it would cut through the title, so it fades
// out while that screen shows and back in with the run.
AnimatorClip hidden_under_start_screen(StartCanvasButtonScript& root) {
  return {.kind = ClipKind::custom,
          .step = [root = Ref<StartCanvasButtonScript>(&root)](Animator& a, float dt) {
            auto* group = a.game_object().get<CanvasGroup>();
            if (!group || !root) return;
            const GameObject* screen = root->Start_Panle.get();
            const float target = screen && screen->active_in_hierarchy() ? 0.0f : 1.0f;
            const float step = dt / 0.25f;
            group->alpha = group->alpha < target ? std::min(target, group->alpha + step)
                                                 : std::max(target, group->alpha - step);
          }};
}

}  // namespace

InRunPanel build_in_run_panel(World& world, GameObject& panel, StartCanvasButtonScript& root) {
  GameObject& badge =
      ui_node(world, panel, k_level_text_image, placed({0.5f, 0.0f}, {480.0f, 150.0f}, {0.0f, 230.0f}));
  badge.add<Image>(ImageDesc{
      .color = k_band_violet, .sprite = ui_sprite(SpriteKind::rounded_panel), .raycast_target = false});
  Text& level = add_label(world, badge, k_current_level_text, fill_parent(), title_text("LEVEL-01", 96.0f));

  GameObject& bar =
      ui_node(world, panel, "LevelProgress", placed({0.5f, 0.0f}, {780.0f, 46.0f}, {0.0f, 345.0f}));
  Slider& progress =
      bar.add<Slider>(SliderDesc{.track_color = {0.12f, 0.05f, 0.3f, 0.35f}, .fill_color = k_white});
  bar.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  bar.add<Animator>(AnimatorDesc{.clips = {hidden_under_start_screen(root)}});

  // In the top corner, clear of the track's vanishing point, where the obstacles come from, and above the
  // level badge's top edge, which it would otherwise meet at its corner.
  GameObject& counter =
      ui_node(world, panel, "PointsCountUI", top_right({380.0f, 100.0f}, {30.0f, 30.0f}), false);
  counter.add<Image>(ImageDesc{.color = rgba8(30, 22, 70, 110),
                               .sprite = ui_sprite(SpriteKind::rounded_panel),
                               .raycast_target = false});
  ui_node(world, counter, "PointsGem", placed({0.0f, 0.5f}, {90.0f, 90.0f}, {70.0f, 0.0f}))
      .add<Image>(ImageDesc{.color = k_gem_green,
                            .sprite = ui_sprite(SpriteKind::gem),
                            .preserve_aspect = true,
                            .raycast_target = false});
  // The figures sit a little left of the middle, so a three-digit total keeps clear of the pill's end.
  Text& collected =
      add_label(world, counter, "CurruntText", placed({0.5f, 0.5f}, {130.0f, 100.0f}, {-25.0f, 0.0f}),
                {.text = "00", .font_size = 78.0f, .align = TextAlign::right});
  add_label(world, counter, "PointsSlash", placed({0.5f, 0.5f}, {50.0f, 100.0f}, {65.0f, 0.0f}),
            {.text = "/", .font_size = 70.0f, .bold = false});
  Text& total = add_label(
      world, counter, "TotalText", placed({0.5f, 0.5f}, {120.0f, 100.0f}, {135.0f, 0.0f}),
      {.text = "00", .color = {1.0f, 1.0f, 1.0f, 0.8f}, .font_size = 60.0f, .align = TextAlign::left});
  return {.level = &level,
          .progress = &progress,
          .gems = {.PointsCountUI = &counter, .TotalText = &total, .CurruntText = &collected}};
}

}  // namespace sky
