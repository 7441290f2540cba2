#include "game/scenes/settings_panel.h"

#include <string>

#include "game/scenes/ui_style.h"
#include "game/services/settings_panel.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/close_fade.h"

namespace sky {
namespace {

constexpr const char* k_settings_class = "SoundUIManager";

struct SettingRow {
  const char* name;
  const char* label;
  SpriteKind icon;
  SpriteKind icon_off;
  const char* operation;
  void (SoundUIManager::*toggle)();
};

GameObject& build_setting_row(World& world, GameObject& card, SoundUIManager& settings, const SettingRow& row,
                              float y) {
  GameObject& button = add_button(world, card,
                                  {.name = std::string(row.name) + "Button",
                                   .rect = placed({0.5f, 0.0f}, {740.0f, 190.0f}, {0.0f, y}),
                                   .color = rgba8(118, 184, 245),
                                   .icon = row.icon,
                                   .label = row.label,
                                   .font_size = 64.0f,
                                   .operation = row.operation,
                                   .class_name = k_settings_class,
                                   .on_click = bind_operation(settings, row.toggle)});
  // The label keeps left of the state pill at the right end.
  GameObject& label = *button.child(1);
  label.get<Text>()->align = TextAlign::left;
  auto& rect = *label.get<RectTransform>();
  rect.anchor_max = {0.0f, 1.0f};
  rect.pivot = {0.0f, 0.5f};
  rect.size = {330.0f, -16.0f};
  rect.offset = {185.0f, -8.0f};
  const RectDesc pill = placed({1.0f, 0.5f}, {170.0f, 100.0f}, {-120.0f, -6.0f});
  GameObject& off = ui_node(world, button, std::string(row.name) + "Off", pill);
  off.add<Image>(ImageDesc{.color = rgba8(40, 40, 70, 140),
                           .sprite = ui_sprite(SpriteKind::rounded_panel),
                           .slice_scale = 0.6f,
                           .raycast_target = false});
  add_label(world, off, std::string(row.name) + "OffText", fill_parent(),
            {.text = "OFF", .color = {1.0f, 1.0f, 1.0f, 0.7f}, .font_size = 52.0f});
  // The indicator covers the "OFF" pill while the setting is on.
  GameObject& on = ui_node(world, button, row.name, pill);
  on.add<Image>(ImageDesc{.color = k_gem_green,
                          .sprite = ui_sprite(SpriteKind::rounded_panel),
                          .slice_scale = 0.6f,
                          .raycast_target = false});
  add_label(world, on, std::string(row.name) + "Text", fill_parent(),
            {.text = "ON", .color = k_ink, .font_size = 52.0f, .effect = TextEffect::none});
  // The icon follows the indicator: struck through and fainter while the setting is off.
  GameObject& icon = *button.child(0);
  icon.add<Animator>(AnimatorDesc{
      .clips = {
          {.kind = ClipKind::custom,
           .step = [on = Ref<GameObject>(&on), image = Ref<Image>(icon.get<Image>()), row](Animator&, float) {
             if (!on || !image) return;
             const bool is_on = on->active_self();
             image->sprite = ui_sprite(is_on ? row.icon : row.icon_off);
             image->color.a = is_on ? 1.0f : 0.7f;
           }}}});
  return on;
}

}  // namespace

void build_setting_panel(World& world, GameObject& panel) {
  add_backdrop(panel);
  // Closing is seen as well as opening: the closed panel's afterimage fades where it stood.
  panel.add<CloseFade>();
  SoundUIManager& settings = panel.add<SoundUIManager>(SoundUIManagerDesc{.SettingCanvas = &panel});
  GameObject& card = add_card(world, panel, "SettingCard", placed({0.5f, 0.45f}, {900.0f, 1000.0f}));
  add_label(world, card, "SettingTitle", placed({0.5f, 0.0f}, {800.0f, 150.0f}, {0.0f, 120.0f}),
            title_text("SETTINGS", 100.0f));

  const SettingRow rows[] = {
      {"sound_selected", "SOUND", SpriteKind::speaker, SpriteKind::speaker_off, "SoundButton",
       &SoundUIManager::SoundButton},
      {"music_selected", "MUSIC", SpriteKind::music, SpriteKind::music_off, "MusicButton",
       &SoundUIManager::MusicButton},
      {"vibrate_selected", "VIBRATE", SpriteKind::vibration, SpriteKind::vibration_off, "VibrateButton",
       &SoundUIManager::VibrateButton},
  };
  settings.sound_selected = &build_setting_row(world, card, settings, rows[0], 340.0f);
  settings.music_selected = &build_setting_row(world, card, settings, rows[1], 570.0f);
  settings.vibrate_selected = &build_setting_row(world, card, settings, rows[2], 800.0f);

  add_round_button(world, card,
                   {.name = "SettingCloseButton",
                    .rect = placed({1.0f, 0.0f}, {140.0f, 140.0f}, {-30.0f, 30.0f}),
                    .color = rgba8(255, 110, 110),
                    .icon = SpriteKind::close,
                    .operation = "CloseButton",
                    .class_name = k_settings_class,
                    .on_click = bind_operation(settings, &SoundUIManager::CloseButton)});
}

}  // namespace sky
