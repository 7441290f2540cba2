#include "game/scenes/saving_notice_toast.h"

#include <algorithm>

#include "game/scenes/ui_style.h"
#include "game/services/saving_notice.h"
#include "platform/ui/animator.h"

namespace sky {
namespace {

// Over the panels and the scene-change fades (a notice hidden by a fade would be missed), under the
// loading screen.
constexpr int k_saving_notice_layer = 150;
constexpr float k_fade_seconds = 0.4f;

// Fades the toast out over the last moments of its showing.
AnimatorClip fade_at_the_end() {
  return {.kind = ClipKind::custom, .step = [](Animator& a, float) {
            auto* group = a.game_object().get<CanvasGroup>();
            const float left = static_cast<float>(k_saving_notice_seconds) - a.time();
            if (group) group->alpha = std::clamp(left / k_fade_seconds, 0.0f, 1.0f);
          }};
}

}  // namespace

void build_saving_notice(World& world, GameObject& ui) {
  GameObject& notice = ui_node(world, ui, "SavingNotice", fill_parent());
  notice.add<Canvas>(CanvasDesc{.sort_order = k_saving_notice_layer});
  // Across the top, where only the level badge and the balance sit: nothing of the run is covered.
  GameObject& toast = ui_node(world, notice, "SavingNoticeToast",
                              placed({0.5f, 0.0f}, {1000.0f, 150.0f}, {0.0f, 115.0f}), false);
  toast.add<Image>(ImageDesc{.color = rgba8(30, 22, 70, 248),
                             .sprite = ui_sprite(SpriteKind::rounded_panel),
                             .raycast_target = false});
  toast.add<CanvasGroup>();
  toast.add<Animator>(
      AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.25f, .from = 0.8f}, fade_at_the_end()}});
  GameObject& mark =
      ui_node(world, toast, "SavingNoticeMark", placed({0.0f, 0.5f}, {96.0f, 96.0f}, {85.0f, 0.0f}));
  add_picture(mark, k_gold, ui_sprite(SpriteKind::circle));
  add_label(world, mark, "SavingNoticeMarkText", fill_parent(),
            {.text = "!", .color = k_ink, .font_size = 76.0f, .effect = TextEffect::none});
  add_label(world, toast, "SavingNoticeText",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {1.0f, 1.0f},
             .size = {-190.0f, 0.0f},
             .offset = {70.0f, 0.0f}},
            {.text = "PROGRESS IS NOT BEING SAVED", .font_size = 50.0f});
  notice.add<SavingNotice>(SavingNoticeDesc{.Toast = &toast});
}

}  // namespace sky
