/*
 * The constructor builds the services and hands the world plain pointers to them, then registers
 * the scenes. run() opens the window when one is wanted, loads scene 0 and gives the main loop a
 * step and a finish closure. The player's and the autopilot's steps call run_frame() directly,
 * while a scenario's step goes through ScenarioRunner. A frame steers, advances the world, then
 * settles audio, pause state, window size and pacing. Window, renderer, pacer and statistics exist
 * only in some runs, so the frame methods test for null.
 */
#include "app/application.h"

#include <chrono>
#include <csignal>
#include <future>
#include <iostream>
#include <thread>

#include "app/bot.h"
#include "app/frame_pacer.h"
#include "app/main_loop.h"
#include "app/run_stats.h"
#include "app/scenario_runner.h"
#include "base/background_work.h"
#include "base/log.h"
#include "game/ad_service/ad_settings.h"
#include "game/scenes/scene_list.h"
#include "game/scenes/ui_style.h"
#include "game/services/sound_manager.h"
#include "game/state/graphics_quality.h"
#include "game/state/pref_keys.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/data_folder_lock.h"
#include "platform/prefs/memory_pref_store.h"
#include "platform/prefs/open_pref_store.h"
#include "platform/render/demo_scene.h"
#include "platform/render/dynamic_resolution.h"
#include "platform/render/frame_stats.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/demo_panel.h"
#include "platform/ui/ui.h"

namespace sky {
namespace {

// A signal handler may do little more than assign to a volatile sig_atomic_t, so the handler only
// sets this and stop_requested() polls it between frames.
volatile std::sig_atomic_t g_stop_requested = 0;

constexpr int k_exit_data_folder_in_use = 3;

void request_stop(int) {
  g_stop_requested = 1;
}

// A steady clock keeps frame times from jumping when the system time is changed. Its epoch is
// arbitrary, so only differences between two readings mean anything.
double clock_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The showcase stands in for the boot scene with --demo; otherwise the game's own scenes.
void register_scenes(World& world, bool demo) {
  if (!demo) return register_game_scenes(world, default_level_dir());
  world.scenes().add(0, [](World& w) {
    build_demo_scene(w);
    build_demo_panel(w);
  });
}

}  // namespace

// Construction completes even when the folder is held elsewhere; run() then turns that into the
// exit status. The lock has to come before the store, because its outcome decides which store is
// opened.
Application::Application(Options options) : options_(std::move(options)) {
  const std::filesystem::path data_dir = options_.data_dir.value_or(default_data_dir());
  folder_lock_ = std::make_unique<DataFolderLock>(data_dir);
  // A second game on the folder would write its values over the first's: it leaves the store alone.
  if (folder_lock_->held_elsewhere())
    std::cerr << "skyduo: the data folder " << data_dir.string()
              << " is in use by another running game; close that one or pass another --data-dir\n";
  prefs_ = folder_lock_->held_elsewhere() ? std::make_unique<MemoryPrefStore>()
                                          : open_pref_store(data_dir, folder_lock_->problem());
  device_ = std::make_unique<Device>(DeviceDesc{.store_url = shipped_store_link(), .seed = options_.seed});
  if (options_.network) device_->set_reachability_override(network_reachability_from_name(*options_.network));
  input_ = std::make_unique<Input>(
      InputDesc{.screen_width = options_.window_width, .screen_height = options_.window_height});
  // A window's sound device opens after its first frame (see run_frame).
  if (options_.headless) audio_ = std::make_unique<Audio>(AudioDesc{.silent = true});
  // An explicit --ads wins. Without it, headless and bot runs get "nofill" and others "fill"; a
  // name that is not recognised ends up as fill.
  ads_ = std::make_unique<SimulatedAdNetwork>(SimulatedAdNetworkDesc{
      .device = device_.get(),
      .mode = ad_mode_from_name(options_.ads.value_or(options_.headless || options_.bot ? "nofill" : "fill"))
                  .value_or(AdMode::fill)});
  physics_ = std::make_unique<Physics>();
  ui_ = std::make_unique<Ui>(
      UiDesc{.window_size = {options_.window_width, options_.window_height}, .headless = options_.headless});
  // With a window, audio is still null here, and so is the renderer: open_audio() and
  // open_window() put their pointers into the world's services later.
  world_ = std::make_unique<World>(Services{.prefs = prefs_.get(),
                                            .input = input_.get(),
                                            .audio = audio_.get(),
                                            .device = device_.get(),
                                            .ads = ads_.get(),
                                            .physics = physics_.get(),
                                            .ui = ui_.get()});
  ui_->set_click_sound(play_button_click);
  world_->add_system(*input_);
  world_->add_system(*ads_);
  world_->add_system(*physics_);
  world_->add_system(*ui_);
  // This overwrites the stored level before run() loads the first scene, so scene code reading the
  // key finds the requested one.
  if (options_.level) prefs_->set_int(k_last_played_level, *options_.level);
  if (options_.stats) run_stats_ = std::make_unique<RunStats>();
  register_scenes(*world_, options_.demo);
}

bool Application::open_window() {
  std::string error;
  window_ = Window::open(
      WindowSettings{
          .width = options_.window_width, .height = options_.window_height, .vsync = !options_.uncapped},
      error);
  if (window_) renderer_ = Renderer::create(*window_, RendererSettings{.stats = options_.stats}, error);
  // One test covers both failures: without a window Renderer::create is skipped, which leaves
  // renderer_ null too.
  if (!renderer_) {
    std::cerr << "skyduo: cannot open the game window: " << error << " (--headless runs without one)\n";
    return false;
  }
  // A fixed frame time is not the wall's: such runs make their frames as fast as they can.
  if (!options_.uncapped && !options_.fixed_dt && !loop_follows_display())
    pacer_ = std::make_unique<FramePacer>(
        FramePacerDesc{.vsync = window_->vsync(), .display_hz = window_->refresh_hz()});
  // Where frames follow the display (the browser), a frame that takes too long shows in the frame times,
  // and the 3D scene is drawn smaller until frames keep up again.
  if (!options_.uncapped && !options_.fixed_dt && loop_follows_display())
    dynamic_resolution_ = std::make_unique<DynamicResolution>();
  // The renderer gets a pointer into ui_, which is declared before renderer_ and therefore
  // destroyed after it.
  renderer_->set_ui_draw_list(&ui_->draw_list());
  world_->services().renderer = renderer_.get();
  world_->add_system(*renderer_);
  follow_window_size();
  return true;
}

void Application::follow_window_size() {
  if (!window_) return;
  const glm::ivec2 size = window_->size();
  // The UI holds the size last applied, so an unchanged window costs one comparison. UI and input
  // change together, which keeps touches and layout in the same coordinates.
  if (size == ui_->window_size()) return;
  ui_->set_window_size(size.x, size.y);
  input_->set_screen_size(size.x, size.y);
}

// Defined here because the header only forward-declares the types its unique_ptrs own, and
// deleting them needs the full definitions.
Application::~Application() = default;

// A fixed step wins over the headless 1/60 s, and both leave the clock unread. On the wall clock
// the first frame has no predecessor (-1) and also counts as 1/60; readings of 10.000 and then
// 10.020 make the second frame 0.020 s, the sleep in pace() included.
double Application::next_frame_seconds() {
  if (options_.fixed_dt) return *options_.fixed_dt;
  if (options_.headless) return 1.0 / 60.0;
  const double now = clock_seconds();
  const double dt = last_frame_clock_ < 0 ? 1.0 / 60.0 : now - last_frame_clock_;
  last_frame_clock_ = now;
  return dt;
}

// The game pause is set afresh every frame, but the sound is touched only when the background
// state changes. It needs audio_, so run_frame() opens the audio first.
void Application::follow_pause_state() {
  const bool background = input_->app_in_background();
  world_->set_game_paused(background || ads_->showing() != AdShowing::none);
  if (background == in_background_) return;
  in_background_ = background;
  if (background)
    audio_->pause_all();
  else
    audio_->resume_all();
}

// Switching on twice keeps the existing steering and its plan. Switching off destroys it, and its
// destructor releases the held keys.
void Application::set_bot_steering(bool on) {
  if (!on) return bot_steering_.reset();
  if (!bot_steering_) bot_steering_ = std::make_unique<BotSteering>(*world_, *input_);
}

bool Application::stop_requested() const {
  return g_stop_requested || input_->quit_requested();
}

void Application::restart_stats() {
  if (run_stats_) run_stats_->restart();
  if (renderer_) renderer_->restart_frame_stats();
}

void Application::open_audio() {
  audio_ = std::make_unique<Audio>(AudioDesc{});
  world_->services().audio = audio_.get();
}

void Application::run_frame() {
  FrameStats* steps = renderer_ ? renderer_->frame_stats() : nullptr;
  // The clock is read around a step only when the renderer collects frame statistics.
  const auto timed = [&](FrameStep step, auto&& work) {
    const double start = steps ? clock_seconds() : 0.0;
    work();
    if (steps) steps->add_step(step, clock_seconds() - start);
  };
  if (bot_steering_) timed(FrameStep::planner, [&] { bot_steering_->before_frame(); });
  if (run_stats_) run_stats_->frame_begin();
  const double frame_seconds = next_frame_seconds();
  // Set before the world's frame, so that the renderer, one of the world's systems, has the new
  // scale for it.
  follow_graphics_quality(frame_seconds);
  timed(FrameStep::world, [&] { world_->frame(frame_seconds); });
  prefs_->retry_pending();
  if (run_stats_) run_stats_->frame_done();
  // Probing the system's sound drivers takes about a tenth of a second; the first frame (the loading
  // screen, which makes no sound) reaches the screen first.
  if (!audio_) open_audio();
  follow_pause_state();
  follow_window_size();
  pace();
}

void Application::follow_graphics_quality(double frame_seconds) {
  if (!renderer_) return;
  // The setting is read every frame, so a change applies from the next one. A fixed scale bypasses
  // dynamic_resolution_, which sees no frame times meanwhile; with neither, the scale is 1.
  const int choice = graphics_quality_choice(prefs_->get_int(k_graphics_quality, 0));
  if (const auto fixed = k_graphics_qualities[static_cast<size_t>(choice)].fixed_scale)
    return renderer_->set_scene_scale(*fixed);
  renderer_->set_scene_scale(dynamic_resolution_ ? dynamic_resolution_->frame(frame_seconds) : 1.0f);
}

void Application::pace() {
  if (!pacer_) return;
  const double sleep = pacer_->sleep_after_frame(clock_seconds());
  if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

int Application::run(const std::vector<ScenarioCommand>& scenario) {
  if (folder_lock_->held_elsewhere()) return k_exit_data_folder_in_use;
  std::signal(SIGINT, request_stop);
  std::signal(SIGTERM, request_stop);

  // The generated pictures take about as long to paint as the window takes to open: both at once.
  auto pictures = std::async(background_launch(), paint_pictures);
  // On failure the early return can still wait for the painting, since the destructor of a future
  // from std::async blocks until a started thread ends.
  if (!options_.headless && !open_window()) return 1;
  // Waits for the pictures before any scene loads, and rethrows whatever painting them threw.
  pictures.get();
  world_->load_scene(0);
  // Both closures capture this, so the Application must outlive the loop, even where run() returns
  // before the loop ends.
  return run_main_loop(MainLoop{.frame = loop_step(scenario), .finish = [this] { return finish(); }});
}

std::function<bool()> Application::loop_step(std::vector<ScenarioCommand> scenario) {
  // A scenario takes precedence when --bot is given as well.
  if (options_.scenario) {
    scenario_ = std::make_unique<ScenarioRunner>(*this);
    scenario_->begin(std::move(scenario));
    return [this] { return scenario_->step(); };
  }
  if (options_.bot) {
    autopilot_ =
        std::make_unique<Autopilot>(*this, AutopilotDesc{.levels = options_.bot_levels, .out = &std::cout});
    return [this] {
      if (stop_requested() || !autopilot_->before_frame()) return false;
      run_frame();
      return true;
    };
  }
  return [this] {
    if (stop_requested() || device_->quit_requested()) return false;
    run_frame();
    return true;
  };
}

// The scenario's status comes first, then the autopilot's; a player's run gives 0 even when a
// signal ended it.
int Application::finish() {
  if (options_.stats && renderer_ && renderer_->frame_stats()) renderer_->frame_stats()->print(std::cout);
  if (run_stats_) run_stats_->print(std::cout, renderer_ != nullptr);
  if (scenario_) return scenario_->status();
  if (autopilot_) return autopilot_->exit_status();
  return 0;
}

}  // namespace sky
