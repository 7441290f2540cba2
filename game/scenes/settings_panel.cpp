#include "game/scenes/settings_panel.h"

#include <string>

#include "game/scenes/ui_style.h"
#include "game/services/graphics_quality_setting.h"
#include "game/services/settings_panel.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/close_fade.h"

namespace sky {
namespace {

constexpr const char* k_settings_class = "SoundUIManager";
constexpr glm::vec2 k_setting_row{740.0f, 190.0f};

struct SettingRow {
  const char* name;
  const char* label;
  SpriteKind icon;
  SpriteKind icon_off;
  const char* operation;
  void (SoundUIManager::*toggle)();
};

// A row of the card: a wide button with its icon and, left of whatever shows its state at the right end,
// its label.
GameObject& add_setting_button(World& world, GameObject& card, ButtonLook look, float label_width) {
  look.color = rgba8(118, 184, 245);
  look.font_size = 64.0f;
  GameObject& button = add_button(world, card, std::move(look));
  GameObject& label = *button.child(1);
  label.get<Text>()->align = TextAlign::left;
  auto& rect = *label.get<RectTransform>();
  rect.anchor_max = {0.0f, 1.0f};
  rect.pivot = {0.0f, 0.5f};
  rect.size = {label_width, -16.0f};
  rect.offset = {185.0f, -8.0f};
  return button;
}

GameObject& build_setting_row(World& world, GameObject& card, SoundUIManager& settings, const SettingRow& row,
                              float y) {
  GameObject& button = add_setting_button(world, card,
                                          {.name = std::string(row.name) + "Button",
                                           .rect = card_row(k_setting_row, y),
                                           .icon = row.icon,
                                           .label = row.label,
                                           .operation = row.operation,
                                           .class_name = k_settings_class,
                                           .on_click = bind_operation(settings, row.toggle)},
                                          330.0f);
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

// The graphics quality row: one button that steps through the choices, the stored one named in a pill at
// its right end. A single row that cycles reads like the toggles above it and keeps a whole row to tap,
// where four segments would each be a quarter of one. Returns the label that names the choice.
Text& build_quality_row(World& world, GameObject& panel, GameObject& card, float y) {
  GameObject& button =
      add_setting_button(world, card,
                         {.name = "SettingQualityButton",
                          .rect = card_row(k_setting_row, y),
                          .icon = SpriteKind::picture,
                          .label = "DETAIL",
                          .operation = "QualityButton",
                          .class_name = "GraphicsQualitySetting",
                          .on_click = bind_operation_on(panel, &GraphicsQualitySetting::QualityButton)},
                         250.0f);
  GameObject& pill =
      ui_node(world, button, "SettingQuality", placed({1.0f, 0.5f}, {250.0f, 100.0f}, {-160.0f, -6.0f}));
  pill.add<Image>(ImageDesc{.color = rgba8(255, 255, 255, 230),
                            .sprite = ui_sprite(SpriteKind::rounded_panel),
                            .slice_scale = 0.6f,
                            .raycast_target = false});
  return add_label(world, pill, "SettingQualityText", fill_parent(),
                   {.color = k_ink, .font_size = 46.0f, .effect = TextEffect::none});
}

}  // namespace

void build_setting_panel(World& world, GameObject& panel) {
  add_backdrop(panel);
  // Closing is seen as well as opening: the closed panel's afterimage fades where it stood.
  panel.add<CloseFade>();
  SoundUIManager& settings = panel.add<SoundUIManager>(SoundUIManagerDesc{.SettingCanvas = &panel});
  GameObject& card = add_card(world, panel, "SettingCard", placed({0.5f, 0.45f}, {900.0f, 1230.0f}));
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
  panel.add<GraphicsQualitySetting>(&build_quality_row(world, panel, card, 1030.0f));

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
