#pragma once
// The desktop ad network: behaves like the real SDK closely enough to play and test every ad path.
// - Loads: while the device reports a connection, a load succeeds about a second of platform time later
//   (`nofill`: it fails then instead); with no connection it fails at once.
// - Banner: the newest banner that loaded is a test strip across the bottom `k_banner_height` of the screen.
// - Interstitial: a test creative over the whole screen; its close button appears after a second.
// - Rewarded video: counts down five seconds, then earns its reward and offers close; closing it
//   before that earns nothing.
// - `auto`: a shown ad plays to its end by itself (a rewarded video earns) and closes.
// The overlay is a canvas of its own above everything else (UI toolkit), made in the first `poll` and kept
// across scene loads; its close button is tapped like any other button. All timing is platform time, so it
// runs while game time stands still. One world per network.
// It does not open any link, load creatives or log identifiers.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "platform/ads/ad_network.h"

namespace sky {

class Device;
class GameObject;
class Text;
class Slider;

enum class AdMode { fill, nofill, auto_play };

// "fill", "nofill" or "auto" (the command line's and the scenarios' words); nothing for other words.
std::optional<AdMode> ad_mode_from_name(std::string_view name);

inline constexpr double k_ad_load_seconds = 1.0;
inline constexpr double k_interstitial_close_seconds = 1.0;
inline constexpr double k_rewarded_seconds = 5.0;
// Draws above every game canvas, fades included.
inline constexpr int k_ad_overlay_sort_order = 1000;

struct SimulatedAdNetworkDesc {
  Device* device = nullptr;  // reachability; null counts as no connection
  AdMode mode = AdMode::fill;
};

class SimulatedAdNetwork final : public AdNetwork {
 public:
  explicit SimulatedAdNetwork(SimulatedAdNetworkDesc desc = {});
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void initialize(std::string_view app_id) override;
  AdSize adaptive_banner_size(int screen_width) const override;
  std::shared_ptr<Ad> create_banner(std::string_view unit_id, AdSize size, AdPosition position) override;
  std::shared_ptr<Ad> create_interstitial(std::string_view unit_id) override;
  std::shared_ptr<Ad> create_rewarded(std::string_view unit_id) override;
  AdShowing showing() const override;

  // Frame step 1: finishes loads that are due, runs the ad on screen, delivers the queued events and
  // brings the overlay up to date.
  void poll(World& world) override;

  // --- automation
  // How later loads and shows behave.
  void set_mode(AdMode mode) { mode_ = mode; }
  AdMode mode() const { return mode_; }
  // The ad on screen plays to its end (a rewarded video earns) and closes; nothing when none is shown.
  void finish();
  // The ad on screen is closed now (a rewarded video that has not earned yet earns nothing).
  void close();
  // Whether the newest interstitial / rewarded object made is loaded.
  bool interstitial_loaded() const;
  bool rewarded_loaded() const;
  bool initialized() const { return initialized_; }

 private:
  struct SimAd;
  struct Overlay;

  std::shared_ptr<Ad> create(int kind, std::string_view unit_id);
  void start_load(SimAd& ad);
  void show(SimAd& ad);
  void raise(SimAd& ad, AdEvent event);
  void advance_loads();
  void advance_on_screen();
  void end_on_screen(bool play_to_end);
  void deliver_events();
  void build_overlay(World& world);
  void update_overlay();
  bool connected() const;

  Device* device_;
  AdMode mode_;
  bool initialized_ = false;
  double now_ = 0.0;  // platform time of the last poll

  std::vector<std::shared_ptr<SimAd>> loading_;
  std::shared_ptr<SimAd> on_screen_;
  std::shared_ptr<SimAd> banner_shown_;
  std::weak_ptr<SimAd> newest_interstitial_;
  std::weak_ptr<SimAd> newest_rewarded_;
  struct Queued;
  std::vector<Queued> queue_;
  std::unique_ptr<Overlay> overlay_;
};

}  // namespace sky
