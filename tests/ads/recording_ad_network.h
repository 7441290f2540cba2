#pragma once
// A test double of the ad network: it records what the game asks for (initialisation, the ad objects it
// makes, their loads and shows) and lets a test load an ad or raise an event on one at once.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/ad_network.h"

namespace sky::test {

class RecordedAd final : public Ad {
 public:
  RecordedAd(std::string ad_kind, std::string unit_id) : kind(std::move(ad_kind)), unit(std::move(unit_id)) {}

  void load() override { ++loads; }
  bool is_loaded() const override { return loaded; }
  void show() override { ++shows; }
  void subscribe(AdEvent event, Handler handler) override {
    handlers.emplace_back(event, std::move(handler));
  }

  // Calls the handlers of that event, as the network's poll would.
  void fire(AdEvent event) {
    for (size_t i = 0; i < handlers.size(); ++i)
      if (handlers[i].first == event) {
        const Handler handler = handlers[i].second;
        handler();
      }
  }
  std::vector<AdEvent> subscribed() const {
    std::vector<AdEvent> events;
    for (const auto& [event, handler] : handlers) events.push_back(event);
    return events;
  }

  std::string kind;
  std::string unit;
  bool loaded = false;
  int loads = 0;
  int shows = 0;
  std::vector<std::pair<AdEvent, Handler>> handlers;
};

class RecordingAdNetwork final : public AdNetwork {
 public:
  void initialize(std::string_view app_id) override { app_ids.emplace_back(app_id); }
  AdSize adaptive_banner_size(int screen_width) const override { return {screen_width, screen_width / 7}; }
  std::shared_ptr<Ad> create_banner(std::string_view unit_id, AdSize size, AdPosition) override {
    banner_sizes.push_back(size);
    return make("banner", unit_id);
  }
  std::shared_ptr<Ad> create_interstitial(std::string_view unit_id) override {
    return make("interstitial", unit_id);
  }
  std::shared_ptr<Ad> create_rewarded(std::string_view unit_id) override { return make("rewarded", unit_id); }
  AdShowing showing() const override { return AdShowing::none; }

  int count(std::string_view kind) const {
    int n = 0;
    for (const auto& ad : made) n += ad->kind == kind;
    return n;
  }
  // The newest ad of that kind, or null.
  RecordedAd* newest(std::string_view kind) const {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if ((*it)->kind == kind) return it->get();
    return nullptr;
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& ad : made) out.push_back(ad->kind);
    return out;
  }

  std::vector<std::string> app_ids;
  std::vector<AdSize> banner_sizes;
  std::vector<std::shared_ptr<RecordedAd>> made;  // every object, replaced ones included

 private:
  std::shared_ptr<Ad> make(const char* kind, std::string_view unit_id) {
    made.push_back(std::make_shared<RecordedAd>(kind, std::string(unit_id)));
    return made.back();
  }
};

}  // namespace sky::test
