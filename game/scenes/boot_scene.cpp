#include "game/scenes/boot_scene.h"

#include <cmath>
#include <string>

#include "engine/world.h"
#include "game/ad_service/ad_service.h"
#include "game/runner/level_progress.h"
#include "game/scenes/all_complete_panel.h"
#include "game/scenes/boot_environment.h"
#include "game/scenes/game_complete_panel.h"
#include "game/scenes/game_over_panel.h"
#include "game/scenes/shop_canvas.h"
#include "game/scenes/ui_style.h"
#include "game/services/boot.h"
#include "game/services/settings_panel.h"
#include "game/services/sound_manager.h"
#include "game/state/object_names.h"
#include "game/ui_root/gem_counter_ui.h"
#include "game/ui_root/in_run_panel.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/close_fade.h"
#include "platform/ui/slider.h"

namespace sky {
namespace {

constexpr const char* k_settings_class = "SoundUIManager";

// Canvas layers, bottom to top; the shop's own lies between the UI's and the notice's.
constexpr int k_ui_layer = 0;
constexpr int k_notice_layer = 50;
constexpr int k_fade_out_layer = 90;
constexpr int k_fade_in_layer = 100;
constexpr int k_loading_layer = 200;

constexpr glm::vec3 k_day_top{0.30f, 0.56f, 0.96f};
constexpr glm::vec3 k_day_bottom{0.80f, 0.90f, 1.0f};

// --- in-run panel: level badge, progress bar, gem counter

struct InRunPanel {
  Text* level;
  Slider* progress;
  PointsUIScriptDesc gems;
};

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

  // In the top corner, clear of the track's vanishing point, where the obstacles come from.
  GameObject& counter = ui_node(world, panel, "PointsCountUI",
                                placed({1.0f, 0.0f}, {380.0f, 110.0f}, {-220.0f, 100.0f}), false);
  counter.add<Image>(ImageDesc{.color = rgba8(30, 22, 70, 110),
                               .sprite = ui_sprite(SpriteKind::rounded_panel),
                               .raycast_target = false});
  ui_node(world, counter, "PointsGem", placed({0.0f, 0.5f}, {90.0f, 90.0f}, {70.0f, 0.0f}))
      .add<Image>(ImageDesc{.color = k_gem_green,
                            .sprite = ui_sprite(SpriteKind::gem),
                            .preserve_aspect = true,
                            .raycast_target = false});
  Text& collected =
      add_label(world, counter, "CurruntText", placed({0.5f, 0.5f}, {130.0f, 100.0f}, {-10.0f, 0.0f}),
                {.text = "00", .font_size = 78.0f, .align = TextAlign::right});
  add_label(world, counter, "PointsSlash", placed({0.5f, 0.5f}, {50.0f, 100.0f}, {80.0f, 0.0f}),
            {.text = "/", .font_size = 70.0f, .bold = false});
  Text& total = add_label(
      world, counter, "TotalText", placed({0.5f, 0.5f}, {120.0f, 100.0f}, {150.0f, 0.0f}),
      {.text = "00", .color = {1.0f, 1.0f, 1.0f, 0.8f}, .font_size = 60.0f, .align = TextAlign::left});
  return {.level = &level,
          .progress = &progress,
          .gems = {.PointsCountUI = &counter, .TotalText = &total, .CurruntText = &collected}};
}

// --- start panel: title, play, shop and settings, gem balance

struct StartPanel {
  GameObject* play;
  Text* balance;
};

StartPanel build_start_panel(World& world, GameObject& panel, StartCanvasButtonScript& ui) {
  add_label(world, panel, "StartTitle", placed({0.5f, 0.22f}, {1000.0f, 230.0f}),
            title_text("SKY DUO", 190.0f));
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

  add_round_button(world, panel,
                   {.name = "ShopButton",
                    .rect = placed({0.5f, 0.8f}, {200.0f, 200.0f}, {-170.0f, 0.0f}),
                    .color = rgba8(182, 117, 245),
                    .icon = SpriteKind::shop,
                    .operation = "ShopButton",
                    .class_name = k_ui_class,
                    .on_click = bind_operation(ui, &StartCanvasButtonScript::ShopButton)});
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

// --- settings panel: three toggles with their on/off state, and a close button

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

// --- fades: one picture, so the hand-over from fade-in to fade-out in the load frame does not show

void build_fade(GameObject& fade, int layer, AnimatorClip clip, float alpha) {
  // From the violet band to the sky band; one picture for both canvases.
  static const Sprite veil = gradient_sprite({0.78f, 0.62f, 0.98f}, {0.6f, 0.8f, 0.98f});
  fade.add<Canvas>(CanvasDesc{.sort_order = layer});
  fade.add<CanvasGroup>(CanvasGroupDesc{.alpha = alpha});
  fade.add<Image>(ImageDesc{.sprite = veil});
  fade.add<Animator>(AnimatorDesc{.clips = {std::move(clip)}});
}

StartCanvasButtonScript& build_ui_root(World& world) {
  GameObject& ui = world.create({.name = k_ui, .active = false});
  ui.add<Canvas>(CanvasDesc{.sort_order = k_ui_layer});
  StartCanvasButtonScript& root = ui.add<StartCanvasButtonScript>();

  // Every overlay's node first, in the order they draw; the builders below fill them. The outcome panels
  // hold their cards on a node of their own, which the shop covers while it shows.
  auto overlay = [&](const char* name, bool active) -> GameObject& {
    return ui_node(world, ui, name, fill_parent(), active);
  };
  GameObject& in_run_panel = overlay("C_Ui_Panle", true);
  GameObject& start = overlay(k_start_panel, true);
  GameObject& over = overlay(k_game_over_panel, false);
  GameObject& over_card = ui_node(world, add_outcome_entrance(world, over, "GameOverEntrance"),
                                  "Game_Over_Panle2", fill_parent());
  GameObject& complete = overlay(k_game_complete_panel, false);
  GameObject& complete_card = ui_node(world, add_outcome_entrance(world, complete, "GameCompleteEntrance"),
                                      "Game_Complete_Panle2", fill_parent());
  GameObject& setting = overlay(k_setting_panel, false);
  GameObject& shop = overlay(k_shop_canvas, false);
  GameObject& end = overlay(k_all_complete_panel, false);
  GameObject& reset = overlay(k_reset_panel, false);
  GameObject& fade_in = overlay(k_fade_in_canvas, false);
  GameObject& fade_out = overlay(k_fade_out_canvas, false);

  const InRunPanel in_run = build_in_run_panel(world, in_run_panel, root);
  const StartPanel start_panel = build_start_panel(world, start, root);
  GameCompletePanel game_complete = build_game_complete_panel(world, {.panel = &complete,
                                                                      .covered = &complete_card,
                                                                      .root = &root,
                                                                      .fade_in = &fade_in,
                                                                      .fade_out = &fade_out});
  build_setting_panel(world, setting);
  const ShopCanvas shop_canvas = build_shop_canvas(world, shop, ui, over_card, complete_card);
  build_all_complete_panel(
      world, ui, end, reset,
      {.start = &start, .play = start_panel.play, .game_complete = &complete, .level = in_run.level});
  build_fade(fade_in, k_fade_in_layer,
             {.kind = ClipKind::fade, .parameter = "isSceneChange", .seconds = 0.35f}, 0.0f);
  build_fade(
      fade_out, k_fade_out_layer,
      {.kind = ClipKind::fade, .seconds = static_cast<float>(k_fade_out_seconds), .from = 1.0f, .to = 0.0f},
      1.0f);
  fade_out.add<FadeOutPanle>();
  // Components take their steps in the order they joined, and the game-over script's late step, which asks
  // for the revive's video and a banner, has always come after the other panels' requests for videos.
  Text& over_balance = build_game_over_panel(
      world,
      {.panel = &over, .covered = &over_card, .root = &root, .fade_in = &fade_in, .fade_out = &fade_out});

  root.Setting_Panle = &setting;
  root.Shope_Canvas = &shop;
  root.Game_Over_Panle = &over;
  root.Game_Over_Panle2 = &over_card;
  root.Game_Complete_Panle = &complete;
  root.Game_Complete_Panle2 = &complete_card;
  root.Start_Panle = &start;
  root.FadeinCanvas = &fade_in;
  root.FadeOutCanvas = &fade_out;

  ui.add<Completed_Text_Script>(std::move(game_complete.praise));
  ui.add<Level_ProgressScript>(in_run.progress);
  ui.add<CurruntUIScript>(&in_run_panel);
  ui.add<PointsUIScript>(in_run.gems);
  ui.add<Total_Point_Script>(Total_Point_ScriptDesc{.Total_Text = start_panel.balance,
                                                    .Total_Text2 = shop_canvas.balance,
                                                    .Total_Text3 = &over_balance,
                                                    .Total_Text4 = game_complete.balance});
  // The two video offers, the game-over panel's revive and the shop's 20 gems, join last; their buttons
  // find them when pressed.
  ui.add<WatchAdButtonScript>(WatchAdButtonScriptDesc{.Game_Over_Panel = &over,
                                                      .collectDiamondAnimation = shop_canvas.collect,
                                                      .GameShopCloseButton = shop_canvas.close,
                                                      .GameShop20diamondButton = shop_canvas.offer});
  return root;
}

// --- sound: every source lives under the sound object so it survives scene loads with it

GameObject& build_sound_manager(World& world) {
  GameObject& sound = world.create({.name = k_sound_manager, .active = false});
  auto source = [&](const char* name, AudioSourceDesc desc) -> AudioSource* {
    return &world.create({.name = name, .parent = &sound}).add<AudioSource>(std::move(desc));
  };
  // The mix: the music under everything; the gem chime, which sounds many times a second in a gem run,
  // about level with the music's peaks so it sparkles in it rather than over it; the crash the loudest
  // thing in the game, with the game-over panel's fall sound (which a crash plays too) well below it.
  sound.add<SoundManager>(SoundManagerDesc{
      .Button_Click_sound = source("Button_Click_sound", {.clip = "button_click", .volume = 0.6f}),
      .Collct_sound = source("Collct_sound", {.clip = "gem", .volume = 0.35f}),
      .Collct__continue_sound = source("Collct__continue_sound", {.clip = "gem_tally", .volume = 0.5f}),
      .Destroy_sound = source("Destroy_sound", {.clip = "ball_burst"}),
      .Win_sound = source("Win_sound", {.clip = "level_won", .volume = 0.9f}),
      .game_bg_music = source("game_bg_music", {.clip = "music", .loop = true, .volume = 0.6f}),
      .ball_fall_sound = source("ball_fall_sound", {.clip = "ball_fall", .volume = 0.55f}),
  });
  return sound;
}

// --- ads: the ad service, which hands an earned reward to the panel that offered the video, and the
// connection notice as the ad object's child 0

void build_ads_manager(World& world, const StartCanvasButtonScript& root) {
  GameObject& ads = world.create({.name = k_ads_manager});
  ads.add<Admob_Banner_Script>(Admob_Banner_ScriptDesc{.GameOverCanavas = root.Game_Over_Panle.get(),
                                                       .GameCompleteCanavas = root.Game_Complete_Panle.get(),
                                                       .GameShopCanavas = root.Shope_Canvas.get(),
                                                       .settings = shipped_ad_settings()});
  GameObject& notice = world.create({.name = k_connection_error_panel, .active = false, .parent = &ads});
  notice.add<Canvas>(CanvasDesc{.sort_order = k_notice_layer});
  notice.add<ConnectionErrorPanle>();
  GameObject& toast = ui_node(world, notice, "ConnectionToast",
                              placed({0.5f, 1.0f}, {920.0f, 170.0f}, {0.0f, -k_banner_strip - 95.0f}));
  toast.add<Image>(ImageDesc{.color = rgba8(30, 22, 70, 215),
                             .sprite = ui_sprite(SpriteKind::rounded_panel),
                             .raycast_target = false});
  toast.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.25f, .from = 0.8f}}});
  ui_node(world, toast, "ConnectionIcon", placed({0.0f, 0.5f}, {100.0f, 100.0f}, {100.0f, 0.0f}))
      .add<Image>(ImageDesc{.color = k_gold,
                            .sprite = ui_sprite(SpriteKind::video),
                            .preserve_aspect = true,
                            .raycast_target = false});
  add_label(world, toast, "ConnectionText",
            {.anchor_min = {0.0f, 0.0f},
             .anchor_max = {1.0f, 1.0f},
             .size = {-220.0f, 0.0f},
             .offset = {80.0f, 0.0f}},
            {.text = "No video available right now", .font_size = 54.0f, .align = TextAlign::left});
}

// --- loading screen: the title on the sky, two bobbing balls and a bar that fills in four seconds.
// The browser's page draws the same screen while the game downloads and keeps it, its bar going on from
// the download's share, until this one is done (app/web/shell.html mirrors this layout).

// Clouds by their centre and width, from a top corner (y > 0) or a bottom one (y < 0): the lower ones keep
// to the bottom of a tall phone, clear of the bar and its label.
constexpr glm::vec3 k_loading_clouds[] = {{170.0f, -420.0f, 420.0f},
                                          {420.0f, -340.0f, 520.0f},
                                          {820.0f, -400.0f, 460.0f},
                                          {960.0f, 380.0f, 300.0f},
                                          {120.0f, 300.0f, 240.0f}};

void build_loading_screen(World& world, GameObject& ui, GameObject& sound) {
  GameObject& loading = world.create({.name = k_loading_screen});
  loading.add<Canvas>(CanvasDesc{.sort_order = k_loading_layer});
  ui_node(world, loading, "LoadingSky", fill_parent())
      .add<Image>(ImageDesc{.sprite = gradient_sprite(k_day_top, k_day_bottom)});
  for (const glm::vec3 puff : k_loading_clouds)
    ui_node(world, loading, "LoadingCloud",
            placed({0.0f, puff.y < 0.0f ? 1.0f : 0.0f}, {puff.z, puff.z * 0.55f}, {puff.x, puff.y}))
        .add<Image>(ImageDesc{.color = {1.0f, 1.0f, 1.0f, 0.55f},
                              .sprite = ui_sprite(SpriteKind::circle),
                              .raycast_target = false});

  add_label(world, loading, "LoadingTitle", placed({0.5f, 0.36f}, {1000.0f, 240.0f}),
            title_text("SKY DUO", 200.0f));

  const glm::vec4 ball_colors[] = {rgba8(255, 92, 128), rgba8(64, 168, 255)};
  for (int i = 0; i < 2; ++i) {
    GameObject& ball = ui_node(world, loading, "LoadingBall",
                               placed({0.5f, 0.5f}, {110.0f, 110.0f}, {i == 0 ? -80.0f : 80.0f, 0.0f}));
    ball.add<Image>(
        ImageDesc{.color = ball_colors[i], .sprite = ui_sprite(SpriteKind::circle), .raycast_target = false});
    const float phase = static_cast<float>(i) * 3.14159f;
    ball.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [phase](Animator& a, float) {
                                                 auto* rect = a.game_object().get<RectTransform>();
                                                 rect->offset.y =
                                                     -28.0f * std::abs(std::sin(a.time() * 4.0f + phase));
                                               }}}});
  }

  GameObject& bar = ui_node(world, loading, k_loading_bar, placed({0.5f, 0.66f}, {620.0f, 40.0f}));
  bar.add<Slider>(SliderDesc{.track_color = {0.1f, 0.2f, 0.5f, 0.25f}, .fill_color = k_white});
  bar.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::custom, .step = [](Animator& a, float) {
                                              a.game_object().get<Slider>()->set_value(
                                                  a.time() / static_cast<float>(k_loading_seconds));
                                            }}}});
  add_label(world, loading, "LoadingText", placed({0.5f, 0.66f}, {600.0f, 80.0f}, {0.0f, 80.0f}),
            title_text("LOADING", 48.0f));

  loading.add<StartLoadingScript>(StartLoadingScriptDesc{.UI = &ui, .SoundManager = &sound});
}

}  // namespace

void build_boot_scene(World& world) {
  build_boot_environment(world);
  StartCanvasButtonScript& root = build_ui_root(world);
  GameObject& sound = build_sound_manager(world);
  build_ads_manager(world, root);
  world.create({.name = "Manager"}).add<Manager>();
  build_loading_screen(world, root.game_object(), sound);
}

}  // namespace sky
