#pragma once
// The advertising SDK as the game sees it: initialise once with the application identifier, then create
// banner, interstitial and rewarded ad objects, load each with a default request (no targeting), ask
// whether it is loaded and show it.
// Every ad object raises events; they are queued and handed to the handlers subscribed on that object on
// the main loop, in frame step 1 (`poll`), never from inside the call that caused them. A handler may
// create, load and show ads; what that raises arrives in a later frame.
// While a full-screen ad covers the game, `showing()` says which kind it is: the app keeps game time
// still meanwhile (the platform clock runs on).
// It does not choose identifiers (the game's settings do), read an event's data (the game ignores the
// sender, the reward's amount and type) or retry anything by itself.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/system.h"

namespace sky {

enum class AdEvent {
  loaded,
  failed_to_load,
  opening,
  failed_to_show,
  earned_reward,
  closed,
  leaving_application
};
enum class AdShowing { none, interstitial, rewarded };
enum class AdPosition { bottom };

// Window pixels.
struct AdSize {
  int width = 0;
  int height = 0;
};

// The strip the banner takes at the bottom of the screen, in reference pixels of the 1080 x 1920 canvas:
// layouts keep every button above it.
inline constexpr float k_banner_height = 150.0f;

// One ad object. It stays valid while anyone holds it; its events keep coming to its handlers even after
// the game has replaced it with a newer object of the same kind.
class Ad {
 public:
  using Handler = std::function<void()>;

  virtual ~Ad() = default;
  // Starts loading with a default request; the outcome arrives later as `loaded` or `failed_to_load`.
  virtual void load() = 0;
  // True once the ad can be shown; false again from the moment it is shown.
  virtual bool is_loaded() const = 0;
  // Shows a full-screen ad (`opening`, then `earned_reward` for a rewarded video, then `closed`);
  // an ad that has not loaded raises `failed_to_show`. A banner shows itself once loaded.
  virtual void show() = 0;
  // Every later event of that kind from this object reaches the handler; handlers are never removed.
  virtual void subscribe(AdEvent event, Handler handler) = 0;
};

class AdNetwork : public System {
 public:
  // Once, before the first load.
  virtual void initialize(std::string_view app_id) = 0;
  // A banner size for the full width of the screen in the current orientation.
  virtual AdSize adaptive_banner_size(int screen_width) const = 0;
  virtual std::shared_ptr<Ad> create_banner(std::string_view unit_id, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<Ad> create_interstitial(std::string_view unit_id) = 0;
  virtual std::shared_ptr<Ad> create_rewarded(std::string_view unit_id) = 0;
  // The full-screen ad on screen now, if any.
  virtual AdShowing showing() const = 0;
};

}  // namespace sky
