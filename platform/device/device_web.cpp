#include <emscripten.h>

#include "base/log.h"
#include "platform/device/device.h"

// The browser's own half of the device. The page (app/web/pre/device.js) keeps `Module.skyduoOnline` from the
// browser's online state and its online and offline events. A browser tells no carrier data from a
// local network: online reads as the local network.
namespace sky {
namespace {

// The bodies are JavaScript, which the C++ formatter would break up.
// clang-format off
// Browsers refuse (with a console error) to vibrate a page nobody has touched yet.
EM_JS(int, browser_vibrate, (int milliseconds), {
  if (typeof navigator.vibrate !== 'function') return 0;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
  return navigator.vibrate(milliseconds) ? 1 : 0;
});

EM_JS(int, browser_online, (), { return Module.skyduoOnline ? 1 : 0; });

// noopener: the store's page gets no handle on the game's page (and the call returns no window).
EM_JS(void, browser_open_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
// clang-format on

class BrowserVibrator final : public Vibrator {
 public:
  void vibrate(int milliseconds) override {
    if (milliseconds > 0) browser_vibrate(milliseconds);
  }
};

class BrowserOnlineProbe final : public NetworkProbe {
 public:
  NetworkReachability read() override {
    return browser_online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                            : NetworkReachability::NotReachable;
  }
};

// A tab shows web pages only: a market link leads nowhere there (and has ended a headless browser).
class BrowserTabOpener final : public StoreOpener {
 public:
  bool open(const std::string& url) override {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
      log_warning("store page: a tab opens web pages only, not \"" + url.substr(0, url.find(':')) +
                  ":\" links");
      return false;
    }
    browser_open_tab(url.c_str());
    log_debug("store page: opened in a new tab");
    return true;
  }
};

}  // namespace

std::unique_ptr<Vibrator> make_platform_vibrator() {
  return std::make_unique<BrowserVibrator>();
}

std::unique_ptr<NetworkProbe> make_platform_network_probe() {
  return std::make_unique<BrowserOnlineProbe>();
}

std::unique_ptr<StoreOpener> make_platform_store_opener() {
  return std::make_unique<BrowserTabOpener>();
}

const char* store_link_setting() {
  return "web_store_url";
}

}  // namespace sky
