#pragma once
// The advertising identifiers as settings: an application identifier and three ad units (banner,
// interstitial, rewarded), each in a test set and a production set, and `isTeting` choosing the set.
// The game ships them in `settings/ads.json` under the asset folder; a missing or broken file, or a chosen
// set with an empty identifier, leaves the defaults: the ad network's published test identifiers, with
// the test set chosen. The two sets are never mixed.
// The store page's link is a setting of the same kind, in `settings/store.json`: "store_url" for the
// desktop's opener (the phone store's market link) and "web_store_url" for the browser build (the
// store's web page, as a tab can open only that); the device names the key its target opens. A missing
// or broken file leaves no link, and the store page does not open.
// It does not log the identifiers, nor check the link (the device refuses what it cannot open).
#include <filesystem>
#include <string>

namespace sky {

struct AdIdentifiers {
  std::string app_id;
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

struct AdSettings {
  bool isTeting = true;
  AdIdentifiers test{
      .app_id = "ca-app-pub-3940256099942544~3347511713",
      .banner = "ca-app-pub-3940256099942544/6300978111",
      .interstitial = "ca-app-pub-3940256099942544/1033173712",
      .rewarded = "ca-app-pub-3940256099942544/5224354917",
  };
  AdIdentifiers production{};

  // The set `isTeting` picks.
  const AdIdentifiers& chosen() const { return isTeting ? test : production; }
};

// Reads the settings file; on any problem returns the defaults and says why in `error`.
AdSettings load_ad_settings(const std::filesystem::path& path, std::string& error);
// The settings shipped with the game (`<assets>/settings/ads.json`); a problem is logged as a warning.
AdSettings shipped_ad_settings();
// The store link under `key` in a settings file; "" with the reason in `error` when there is none.
std::string load_store_link(const std::filesystem::path& path, const std::string& key, std::string& error);
// The link shipped with the game for this target (`<assets>/settings/store.json`, under
// `store_link_setting()`); a problem is logged as a warning.
std::string shipped_store_link();

}  // namespace sky
