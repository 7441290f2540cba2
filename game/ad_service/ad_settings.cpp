/*
 * Reads the advertising identifiers and the store link from JSON files in the asset folder. Both
 * loaders share one reader, which hands back either a JSON object or a discarded value, so the key
 * lookups after it run on an object. Success leaves `error` untouched, so a caller that tests it
 * must pass in an empty string, as the two shipped_ functions do before they log a problem and
 * carry on with what was returned.
 */
#include "game/ad_service/ad_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/assets.h"
#include "base/log.h"
#include "platform/device/device.h"

namespace sky {
namespace {

using nlohmann::json;

// A key that is absent keeps its default; one of the wrong type is an error.
bool read_set(const json& file, const char* key, AdIdentifiers& ids, std::string& error) {
  if (!file.contains(key)) return true;
  const json& set = file[key];
  if (!set.is_object()) {
    error = std::string("\"") + key + "\" must be an object";
    return false;
  }
  // The pointers lead into `ids`, so fields ahead of a wrongly typed one are already overwritten
  // when this fails; the caller has to drop the whole settings value.
  const std::pair<const char*, std::string*> fields[] = {{"app_id", &ids.app_id},
                                                         {"banner", &ids.banner},
                                                         {"interstitial", &ids.interstitial},
                                                         {"rewarded", &ids.rewarded}};
  for (const auto& [name, value] : fields) {
    if (!set.contains(name)) continue;
    if (!set[name].is_string()) {
      error = std::string("\"") + key + "." + name + "\" must be a string";
      return false;
    }
    *value = set[name].get<std::string>();
  }
  return true;
}

// The file as a JSON object; a discarded value (with `error` set) when it cannot be read as one.
json read_settings_file(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path.string();
    return json(json::value_t::discarded);
  }
  // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
  json file = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // Valid JSON such as `[1]` or `42` is refused here too.
  if (file.is_discarded() || !file.is_object()) {
    error = path.string() + " is not a JSON object";
    return json(json::value_t::discarded);
  }
  return file;
}

}  // namespace

AdSettings load_ad_settings(const std::filesystem::path& path, std::string& error) {
  const json file = read_settings_file(path, error);
  if (file.is_discarded()) return {};
  // Starts from the defaults, so a file holding only a test "banner" keeps the other three test
  // identifiers and `isTeting` true.
  AdSettings settings;
  if (file.contains("isTeting")) {
    if (!file["isTeting"].is_boolean()) {
      error = "\"isTeting\" must be true or false";
      return {};
    }
    settings.isTeting = file["isTeting"].get<bool>();
  }
  if (!read_set(file, "test", settings.test, error) ||
      !read_set(file, "production", settings.production, error))
    return {};
  // Only the chosen set must be complete. With `isTeting` false and no "production" object, the
  // empty production defaults fail here, and the fresh value returned has the test set chosen
  // again.
  const AdIdentifiers& ids = settings.chosen();
  if (ids.app_id.empty() || ids.banner.empty() || ids.interstitial.empty() || ids.rewarded.empty()) {
    error = std::string("the ") + (settings.isTeting ? "test" : "production") + " identifiers are incomplete";
    return {};
  }
  return settings;
}

std::string load_store_link(const std::filesystem::path& path, const std::string& key, std::string& error) {
  const json file = read_settings_file(path, error);
  if (file.is_discarded()) return "";
  if (!file.contains(key) || !file[key].is_string()) {
    error = "\"" + key + "\" must be a string";
    return "";
  }
  return file[key].get<std::string>();
}

std::string shipped_store_link() {
  std::string error;
  std::string link = load_store_link(asset_dir() / "settings" / "store.json", store_link_setting(), error);
  if (!error.empty()) log_warning("store settings: " + error + "; the store page stays closed");
  return link;
}

AdSettings shipped_ad_settings() {
  std::string error;
  AdSettings settings = load_ad_settings(asset_dir() / "settings" / "ads.json", error);
  if (!error.empty()) log_warning("ad settings: " + error + "; using the test identifiers");
  return settings;
}

}  // namespace sky
