#include "game/scenes/boot_scene.h"

#include <cmath>

#include "engine/world.h"
#include "game/ad_service/ad_service.h"
#include "game/runner/level_progress.h"
#include "game/scenes/all_complete_panel.h"
#include "game/scenes/boot_environment.h"
#include "game/scenes/game_complete_panel.h"
#include "game/scenes/game_over_panel.h"
#include "game/scenes/in_run_panel.h"
#include "game/scenes/saving_notice_toast.h"
#include "game/scenes/settings_panel.h"
#include "game/scenes/shop_canvas.h"
#include "game/scenes/start_panel.h"
#include "game/scenes/ui_style.h"
#include "game/services/loading_screen.h"
#include "game/services/persistent_manager.h"
#include "game/services/self_hiding_panels.h"
#include "game/services/sound_manager.h"
#include "game/state/object_names.h"
#include "game/ui_root/gem_counter_ui.h"
#include "game/ui_root/in_run_panel.h"
#include "game/ui_root/praise_captions.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/animator.h"
#include "platform/ui/slider.h"

namespace sky {
namespace {

// Canvas layers, bottom to top; the shop's own lies between the UI's and the notice's.
constexpr int k_ui_layer = 0;
// Above the UI layer, so the connection notice can be read over an open panel.
constexpr int k_notice_layer = 50;
constexpr int k_fade_out_layer = 90;
// Above the fade-out, so the incoming veil covers whatever the outgoing one still shows.
constexpr int k_fade_in_layer = 100;
// Higher than both fades, so the UI can be switched on beneath the loading screen without being
// seen.
constexpr int k_loading_layer = 200;

constexpr glm::vec3 k_day_top{0.30f, 0.56f, 0.96f};
constexpr glm::vec3 k_day_bottom{0.80f, 0.90f, 1.0f};

// --- fades: one picture, so the hand-over from fade-in to fade-out in the load frame does not show

void build_fade(GameObject& fade, int layer, AnimatorClip clip, float alpha) {
  // From the violet band to the sky band; one picture for both canvases.
  static const Sprite veil = gradient_sprite({0.78f, 0.62f, 0.98f}, {0.6f, 0.8f, 0.98f});
  fade.add<Canvas>(CanvasDesc{.sort_order = layer});
  // The alpha has to match the start of the clip: 0 for the fade-in, which begins clear, and 1 for
  // the fade-out, which begins covered. Any other value could show for a frame before the clip
  // takes over.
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
  build_saving_notice(world, ui);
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
      .Unlock_sound = source("Unlock_sound", {.clip = "unlock", .volume = 0.8f}),
  });
  return sound;
}

// --- ads: the ad service, which hands an earned reward to the panel that offered the video, and the
// connection notice as the ad object's child 0

void build_ads_manager(World& world, const StartCanvasButtonScript& root) {
  // Active from the start, unlike the UI and sound objects. Its panel pointers come from the root
  // script, so the UI has to be built and linked first.
  GameObject& ads = world.create({.name = k_ads_manager});
  ads.add<Admob_Banner_Script>(Admob_Banner_ScriptDesc{.GameOverCanavas = root.Game_Over_Panle.get(),
                                                       .GameCompleteCanavas = root.Game_Complete_Panle.get(),
                                                       .GameShopCanavas = root.Shope_Canvas.get(),
                                                       .settings = shipped_ad_settings()});
  // Must stay the first object parented to the ads object, or it would no longer be child 0.
  GameObject& notice = world.create({.name = k_connection_error_panel, .active = false, .parent = &ads});
  notice.add<Canvas>(CanvasDesc{.sort_order = k_notice_layer});
  notice.add<ConnectionErrorPanle>();
  // Anchored to the bottom edge with y growing downwards, so the negative offset lifts it. Half
  // its height is 85, and 95 therefore leaves 10 between the toast and the banner strip.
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
  // Stretched over the toast and narrowed by 220, to 700 of its 920. Shifted right by 80, it runs
  // from 190 to 890 and so begins 40 past the icon, which ends at 150.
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
  // Comes last because it needs both objects; the UI object is recovered from the root script that
  // sits on it.
  build_loading_screen(world, root.game_object(), sound);
}

}  // namespace sky
