/*
 * Runs banner, interstitial and rewarded ads as small state machines on platform time and draws
 * test creatives for them with the game's own UI toolkit. A call on an ad goes straight to the
 * network, which changes that ad's state at once but only queues the event it causes. `poll` then
 * moves everything along: it ends due loads, advances the full-screen ad, hands out the queue and
 * redraws the overlay from the resulting state. `now_` is set only there, so calls between two
 * polls all work with the time of the earlier one. `initialize` has to come before the first load,
 * or that load fails.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "engine/world.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace sky {
namespace {

// Unscoped on purpose of use: the values pass as the plain `int kind` that the header declares for
// `create`, and they index `k_kind_names`, so both lists must keep the same order.
enum Kind { k_banner, k_interstitial, k_rewarded };

constexpr const char* k_kind_names[] = {"banner", "interstitial", "rewarded"};

// Loads and shows land within a frame of their due time; platform time is a sum of frame lengths.
constexpr double k_time_slack = 1e-6;

}  // namespace

// Matches whole words, case included: "auto" gives `auto_play` (`auto` itself is a C++ keyword and
// cannot name an enumerator), while "Auto" or an empty name gives nothing.
std::optional<AdMode> ad_mode_from_name(std::string_view name) {
  if (name == "fill") return AdMode::fill;
  if (name == "nofill") return AdMode::nofill;
  if (name == "auto") return AdMode::auto_play;
  return std::nullopt;
}

// One ad, holding its own state and handlers while the network holds the logic. It must be owned
// by a `shared_ptr`, as `create` arranges, because queueing an event, loading and showing all call
// `shared_from_this`.
struct SimulatedAdNetwork::SimAd final : Ad, std::enable_shared_from_this<SimAd> {
  // A load goes from `loading` to `loaded` or `failed`; showing a full-screen ad turns `loaded`
  // into `shown`. A new `load` may start from any of these states, so one object can be used
  // again.
  enum class State { fresh, loading, loaded, failed, shown };

  SimAd(SimulatedAdNetwork& owner, int ad_kind) : network(&owner), kind(ad_kind) {}

  void load() override { network->start_load(*this); }
  bool is_loaded() const override { return state == State::loaded; }
  void show() override { network->show(*this); }
  void subscribe(AdEvent event, Handler handler) override {
    handlers.emplace_back(event, std::move(handler));
  }

  // Not owned and never checked: the network has to outlive every `load` or `show` made through an
  // ad the game still holds.
  SimulatedAdNetwork* network;
  int kind;
  State state = State::fresh;
  double due = 0.0;  // when the load in flight ends
  // Fixed from the mode when the load starts, so a `set_mode` during the load changes only later
  // loads.
  bool fills = true;
  double shown_at = 0.0;
  // Keeps the reward to a single event, whether the countdown or `finish` grants it first.
  bool earned = false;
  std::vector<std::pair<AdEvent, Handler>> handlers;
};

// One event waiting for `deliver_events`.
struct SimulatedAdNetwork::Queued {
  std::shared_ptr<SimAd> ad;  // keeps a replaced ad alive until its last event is handled
  AdEvent event;
};

// References to the overlay parts that `update_overlay` changes each frame; parts that never
// change after `build_overlay` are not kept here.
struct SimulatedAdNetwork::Overlay {
  Ref<GameObject> root;
  Ref<GameObject> banner;
  Ref<GameObject> full_screen;
  Ref<Text> kind_label;
  Ref<Text> headline;
  Ref<Text> countdown;
  Ref<Image> countdown_icon;
  Ref<GameObject> progress_object;
  Ref<Slider> progress;
  Ref<Text> footer;
  Ref<GameObject> close_button;
  Ref<Image> close_image;
  Ref<Image> close_icon;
  Ref<Image> card;
  Ref<Image> card_mark;
  Ref<Text> card_line;
  Ref<Text> action;
};

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdNetworkDesc desc)
    : device_(desc.device), mode_(desc.mode) {}

// Defaulted here rather than in the header because destroying `overlay_` and `queue_` needs the
// full definitions of `Overlay` and `Queued`, which exist only in this file.
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::initialize(std::string_view /*app_id*/) {
  if (!initialized_) log_debug("ads: network initialised");
  initialized_ = true;
}

AdSize SimulatedAdNetwork::adaptive_banner_size(int screen_width) const {
  // At least one pixel, so a zero or negative width cannot give a negative size.
  const int width = std::max(screen_width, 1);
  // Scales the strip's height with the width: 1080 pixels give 150, 720 give 100 and 1440 give
  // 200.
  return {width, static_cast<int>(std::lround(width * k_banner_height / 1080.0f))};
}

std::shared_ptr<Ad> SimulatedAdNetwork::create_banner(std::string_view unit_id, AdSize /*size*/,
                                                      AdPosition /*position*/) {
  // Every banner of this network is the full-width strip at the bottom; the size only matters to a real SDK.
  return create(k_banner, unit_id);
}

std::shared_ptr<Ad> SimulatedAdNetwork::create_interstitial(std::string_view unit_id) {
  return create(k_interstitial, unit_id);
}

std::shared_ptr<Ad> SimulatedAdNetwork::create_rewarded(std::string_view unit_id) {
  return create(k_rewarded, unit_id);
}

// The two newest pointers are weak: they serve only the automation queries and do not keep an ad
// alive that the game has dropped. Banners need none, since `advance_loads` records the one to
// display once it has loaded.
std::shared_ptr<Ad> SimulatedAdNetwork::create(int kind, std::string_view /*unit_id*/) {
  auto ad = std::make_shared<SimAd>(*this, kind);
  if (kind == k_interstitial) newest_interstitial_ = ad;
  if (kind == k_rewarded) newest_rewarded_ = ad;
  return ad;
}

AdShowing SimulatedAdNetwork::showing() const {
  if (!on_screen_) return AdShowing::none;
  // `show` turns banners away, so an ad on screen that is not rewarded must be an interstitial.
  return on_screen_->kind == k_rewarded ? AdShowing::rewarded : AdShowing::interstitial;
}

bool SimulatedAdNetwork::interstitial_loaded() const {
  // The lock comes back empty when no interstitial was made or the newest one is gone; both count
  // as not loaded.
  const auto ad = newest_interstitial_.lock();
  return ad && ad->is_loaded();
}

bool SimulatedAdNetwork::rewarded_loaded() const {
  const auto ad = newest_rewarded_.lock();
  return ad && ad->is_loaded();
}

bool SimulatedAdNetwork::connected() const {
  return device_ && device_->reachability() != NetworkReachability::NotReachable;
}

void SimulatedAdNetwork::raise(SimAd& ad, AdEvent event) {
  // The queue holds its own share: the game may replace and drop the ad before the event is delivered.
  queue_.push_back({ad.shared_from_this(), event});
}

// Either ends the load here as failed or puts the ad in `loading_` with a due time. A failure here
// may leave an entry from an earlier load in that list; `advance_loads` drops it because the state
// is no longer `loading`.
void SimulatedAdNetwork::start_load(SimAd& ad) {
  if (!initialized_) {
    log_warning("ads: a load before the network was initialised fails");
    ad.state = SimAd::State::failed;
    return raise(ad, AdEvent::failed_to_load);
  }
  if (!connected()) {
    log_debug(std::string("ads: ") + k_kind_names[ad.kind] + " failed to load (no connection)");
    ad.state = SimAd::State::failed;
    return raise(ad, AdEvent::failed_to_load);
  }
  ad.state = SimAd::State::loading;
  // Loading again while a load is in flight restarts the wait: loads at 3.0 and 3.5 end once, at
  // 4.5.
  ad.due = now_ + k_ad_load_seconds;
  ad.fills = mode_ != AdMode::nofill;
  // An ad sits in the list once at most; a second entry would be found due together with the first
  // and raise the outcome twice.
  const bool queued =
      std::any_of(loading_.begin(), loading_.end(), [&](const auto& a) { return a.get() == &ad; });
  if (!queued) loading_.push_back(ad.shared_from_this());
}

void SimulatedAdNetwork::show(SimAd& ad) {
  if (ad.kind == k_banner) return;
  // A loaded ad is refused too while another covers the screen. Its state is left alone, so it can
  // still be shown after that one closes.
  if (ad.state != SimAd::State::loaded || on_screen_) {
    log_debug(std::string("ads: ") + k_kind_names[ad.kind] + " failed to show (not loaded)");
    return raise(ad, AdEvent::failed_to_show);
  }
  ad.state = SimAd::State::shown;
  ad.shown_at = now_;
  // From here `showing()` reports the ad, before `opening` is delivered and before the overlay
  // appears. Shown from a handler, it is drawn at the end of the same `poll`; shown at another
  // time, in the next one.
  on_screen_ = ad.shared_from_this();
  log_debug(std::string("ads: ") + k_kind_names[ad.kind] + " opened");
  raise(ad, AdEvent::opening);
}

void SimulatedAdNetwork::finish() {
  if (on_screen_) end_on_screen(true);
}

void SimulatedAdNetwork::close() {
  if (on_screen_) end_on_screen(false);
}

// The one way an ad leaves the screen, for the close button, automation and auto mode alike. The
// caller must make sure that `on_screen_` is set.
void SimulatedAdNetwork::end_on_screen(bool play_to_end) {
  SimAd& ad = *on_screen_;
  // The reward is queued ahead of `closed`, so a handler for `closed` can already rely on it. A
  // video that earned by its countdown is not rewarded again.
  if (play_to_end && ad.kind == k_rewarded && !ad.earned) {
    ad.earned = true;
    log_debug("ads: rewarded earned its reward");
    raise(ad, AdEvent::earned_reward);
  }
  log_debug(std::string("ads: ") + k_kind_names[ad.kind] + " closed");
  raise(ad, AdEvent::closed);
  // Last, because `ad` refers to the object this pointer holds. Handlers of `closed` run later and
  // therefore find the screen free for another ad.
  on_screen_.reset();
}

// First takes finished entries out of `loading_`, then settles them, in the order they were added
// to the list.
void SimulatedAdNetwork::advance_loads() {
  std::vector<std::shared_ptr<SimAd>> due;
  std::erase_if(loading_, [&](const std::shared_ptr<SimAd>& ad) {
    if (ad->state != SimAd::State::loading) return true;
    // The slack lets a load due at 1.0 end in a frame whose summed time reads 0.9999999, instead
    // of one frame late.
    if (ad->due > now_ + k_time_slack) return false;
    // The copy keeps a share of the ad past its removal from the list, even if the game has let go
    // of it.
    due.push_back(ad);
    return true;
  });
  for (const auto& ad : due) {
    // The connection is tested again at the end, so a load that started online still fails if the
    // device has gone offline by then.
    if (ad->fills && connected()) {
      ad->state = SimAd::State::loaded;
      // Replaced only by a banner that loaded: while a newer one is loading, or after it fails,
      // the strip stays up for the earlier one.
      if (ad->kind == k_banner) banner_shown_ = ad;
      log_debug(std::string("ads: ") + k_kind_names[ad->kind] + " loaded");
      raise(*ad, AdEvent::loaded);
    } else {
      ad->state = SimAd::State::failed;
      log_debug(std::string("ads: ") + k_kind_names[ad->kind] + " failed to load (no fill)");
      raise(*ad, AdEvent::failed_to_load);
    }
  }
}

// Grants the reward when the countdown ends and, in auto mode, closes the ad. In the other modes
// the ad stays up until `close` or `finish` is called.
void SimulatedAdNetwork::advance_on_screen() {
  if (!on_screen_) return;
  SimAd& ad = *on_screen_;
  const double elapsed = now_ - ad.shown_at + k_time_slack;
  if (ad.kind == k_rewarded) {
    if (!ad.earned && elapsed >= k_rewarded_seconds) {
      ad.earned = true;
      log_debug("ads: rewarded earned its reward");
      raise(ad, AdEvent::earned_reward);
      // The reward is already marked and queued, so closing without playing to the end loses
      // nothing. `ad` must not be used after this call, which lets go of the ad on screen.
      if (mode_ == AdMode::auto_play) end_on_screen(false);
    }
  } else if (mode_ == AdMode::auto_play && elapsed >= k_interstitial_close_seconds) {
    end_on_screen(false);
  }
}

void SimulatedAdNetwork::deliver_events() {
  // Handlers may request and show ads; whatever that raises waits for the next frame.
  std::vector<Queued> batch;
  // Leaves `queue_` empty before the first handler runs, so new events collect there and cannot
  // disturb the loop over the batch.
  batch.swap(queue_);
  for (const Queued& queued : batch) {
    auto& handlers = queued.ad->handlers;
    // By index, with the size read anew each time, because a handler may subscribe on this same ad
    // and make the vector reallocate. A handler added for the event being delivered is reached in
    // this same pass.
    for (size_t i = 0; i < handlers.size(); ++i) {
      if (handlers[i].first != queued.event) continue;
      const Ad::Handler handler = handlers[i].second;  // a copy: the handler may subscribe more
      handler();
    }
  }
}

// The order matters. The time comes first because the later steps compare against it, and the
// overlay must exist before `update_overlay` uses it. Events go out after loads and the ad on
// screen have advanced, so their outcomes reach the game in the same frame, and the overlay comes
// last to show what the handlers did.
void SimulatedAdNetwork::poll(World& world) {
  now_ = world.platform_time();
  if (!overlay_) build_overlay(world);
  advance_loads();
  advance_on_screen();
  deliver_events();
  update_overlay();
}

// --- overlay

namespace {

constexpr glm::vec4 k_backdrop = rgba8(14, 16, 30);
constexpr glm::vec4 k_card = rgba8(118, 184, 245);
constexpr glm::vec4 k_card_rim = rgba8(78, 105, 140);
constexpr glm::vec4 k_gold = rgba8(255, 190, 50);
constexpr glm::vec4 k_ink = rgba8(30, 28, 48);
constexpr glm::vec4 k_banner_paper = rgba8(248, 248, 252);
constexpr glm::vec4 k_violet = rgba8(182, 117, 245);

// The base of every overlay part below the root: a named child of `parent` with its rectangle.
GameObject& ui_node(World& world, GameObject& parent, std::string name, RectDesc rect) {
  GameObject& object = world.create({.name = std::move(name), .parent = &parent});
  object.add<RectTransform>(rect);
  return object;
}

// Uses one point as both anchors and pivot, so the object's own corner or edge sits on the same
// point of its parent and `offset` moves it from there. With {1, 0.5} and an offset of -36, the
// right edge lies 36 pixels inside the parent's. Y grows downwards, so parts tied to the bottom
// take negative offsets.
RectDesc anchored(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f}) {
  return {.anchor_min = anchor, .anchor_max = anchor, .pivot = anchor, .size = size, .offset = offset};
}

// Icons keep their proportions inside the rectangle; panels and buttons stretch to fill it. Taps
// pass through unless asked for, so decoration does not take them from what lies below.
Image& picture(World& world, GameObject& parent, std::string name, RectDesc rect, SpriteKind kind,
               glm::vec4 color, bool catches_taps = false) {
  return ui_node(world, parent, std::move(name), rect)
      .add<Image>(
          ImageDesc{.color = color,
                    .sprite = ui_sprite(kind),
                    .preserve_aspect = kind != SpriteKind::rounded_panel && kind != SpriteKind::button,
                    .raycast_target = catches_taps});
}

Text& label(World& world, GameObject& parent, std::string name, RectDesc rect, TextDesc desc) {
  return ui_node(world, parent, std::move(name), rect).add<Text>(std::move(desc));
}

// A gold "AD" tag, as every network marks its creatives.
void ad_badge(World& world, GameObject& parent, RectDesc rect, float font_size) {
  GameObject& badge = ui_node(world, parent, "AdBadge", rect);
  badge.add<Image>(
      ImageDesc{.color = k_gold, .sprite = ui_sprite(SpriteKind::rounded_panel), .raycast_target = false});
  label(world, badge, "AdBadgeText", fill_parent(),
        {.text = "AD", .color = k_ink, .font_size = font_size, .effect = TextEffect::none});
}

}  // namespace

// Builds both ads' parts once, for `update_overlay` to show, hide and restyle later. Within the
// root the banner is made before the full-screen ad, which puts it underneath.
void SimulatedAdNetwork::build_overlay(World& world) {
  overlay_ = std::make_unique<Overlay>();
  Overlay& o = *overlay_;
  GameObject& root = world.create({.name = "AdOverlay"});
  root.add<Canvas>(CanvasDesc{.sort_order = k_ad_overlay_sort_order});
  // The network builds the overlay only once, so the root has to survive scene changes.
  world.dont_destroy_on_load(root);
  o.root = &root;

  // Banner: the bottom strip, above the game but below a full-screen ad.
  GameObject& banner = ui_node(world, root, "AdBanner",
                               {.anchor_min = {0.0f, 1.0f},
                                .anchor_max = {1.0f, 1.0f},
                                .pivot = {0.5f, 1.0f},
                                .size = {0.0f, k_banner_height}});
  banner.add<Image>(ImageDesc{.color = k_banner_paper});
  o.banner = &banner;
  ui_node(
      world, banner, "AdBannerEdge",
      {.anchor_min = {0.0f, 0.0f}, .anchor_max = {1.0f, 0.0f}, .pivot = {0.5f, 0.0f}, .size = {0.0f, 4.0f}})
      .add<Image>(ImageDesc{.color = rgba8(30, 28, 48, 60), .raycast_target = false});
  ad_badge(world, banner, anchored({0.0f, 0.5f}, {92.0f, 54.0f}, {36.0f, 0.0f}), 34.0f);
  picture(world, banner, "AdBannerIcon", anchored({0.0f, 0.5f}, {96.0f, 96.0f}, {150.0f, 0.0f}),
          SpriteKind::gem, k_violet);
  // The parts follow each other from the left: the badge covers 36 to 128, the icon 150 to 246 and
  // the text 268 to 828. On a canvas 1080 wide the button starts at 844, just clear of the text.
  label(world, banner, "AdBannerTitle", anchored({0.0f, 0.5f}, {560.0f, 60.0f}, {268.0f, -22.0f}),
        {.text = "Test banner ad",
         .color = k_ink,
         .font_size = 46.0f,
         .align = TextAlign::left,
         .effect = TextEffect::none});
  label(world, banner, "AdBannerLine", anchored({0.0f, 0.5f}, {560.0f, 44.0f}, {268.0f, 30.0f}),
        {.text = "Sample creative from the test network",
         .color = rgba8(30, 28, 48, 150),
         .font_size = 32.0f,
         .bold = false,
         .align = TextAlign::left,
         .effect = TextEffect::none});
  GameObject& open =
      ui_node(world, banner, "AdBannerOpen", anchored({1.0f, 0.5f}, {200.0f, 84.0f}, {-36.0f, 0.0f}));
  open.add<Image>(
      ImageDesc{.color = k_violet, .sprite = ui_sprite(SpriteKind::button), .raycast_target = false});
  label(
      world, open, "AdBannerOpenText",
      {.anchor_min = {0.0f, 0.0f}, .anchor_max = {1.0f, 1.0f}, .size = {0.0f, 0.0f}, .offset = {0.0f, -4.0f}},
      {.text = "OPEN", .font_size = 38.0f});

  // Full-screen ad: an opaque backdrop that keeps every tap from the game below.
  GameObject& full = ui_node(world, root, "AdFullScreen", fill_parent());
  full.add<Image>(ImageDesc{.color = k_backdrop});
  o.full_screen = &full;
  ad_badge(world, full, anchored({0.0f, 0.0f}, {112.0f, 64.0f}, {48.0f, 72.0f}), 40.0f);
  o.kind_label = &label(world, full, "AdKindLabel", anchored({0.0f, 0.0f}, {520.0f, 64.0f}, {184.0f, 72.0f}),
                        {.text = "",
                         .color = rgba8(255, 255, 255, 200),
                         .font_size = 40.0f,
                         .bold = false,
                         .align = TextAlign::left,
                         .effect = TextEffect::none});

  GameObject& pill =
      ui_node(world, full, "AdCountdown", anchored({0.5f, 1.0f}, {480.0f, 96.0f}, {0.0f, -300.0f}));
  pill.add<Image>(ImageDesc{.color = rgba8(255, 255, 255, 36),
                            .sprite = ui_sprite(SpriteKind::rounded_panel),
                            .raycast_target = false});
  o.countdown_icon =
      &picture(world, pill, "AdCountdownIcon", anchored({0.0f, 0.5f}, {60.0f, 60.0f}, {30.0f, 0.0f}),
               SpriteKind::video, k_gold);
  // Stretched over the pill with a negative size: 480 - 110 leaves 370 for the text, moved 45 to
  // the right to clear the icon.
  o.countdown = &label(world, pill, "AdCountdownText",
                       {.anchor_min = {0.0f, 0.0f},
                        .anchor_max = {1.0f, 1.0f},
                        .size = {-110.0f, 0.0f},
                        .offset = {45.0f, 0.0f}},
                       {.text = "", .font_size = 46.0f, .effect = TextEffect::none});

  GameObject& close_object =
      ui_node(world, full, "AdCloseButton", anchored({1.0f, 0.0f}, {120.0f, 120.0f}, {-44.0f, 44.0f}));
  o.close_image = &close_object.add<Image>(
      ImageDesc{.color = rgba8(255, 255, 255, 48), .sprite = ui_sprite(SpriteKind::circle)});
  // The click captures `this`, so the network must still exist whenever this button can be tapped.
  // The tap only queues `closed` and frees the screen; the creative disappears at the next `poll`.
  close_object.add<Button>(ButtonDesc{
      .operation = "Close_Ad", .class_name = "SimulatedAdNetwork", .on_click = [this] { close(); }});
  o.close_icon = &picture(world, close_object, "AdCloseIcon", anchored({0.5f, 0.5f}, {64.0f, 64.0f}),
                          SpriteKind::close, glm::vec4(1.0f));
  o.close_button = &close_object;

  // The test creative: a card in one of the game's band colours with a big mark, one look per kind.
  const RectDesc card_rect = anchored({0.5f, 0.5f}, {880.0f, 1080.0f}, {0.0f, -30.0f});
  RectDesc rim_rect = card_rect;
  // 20 more in each direction around the same centre leaves a border of 10 on every side of the
  // card.
  rim_rect.size += glm::vec2(20.0f);
  ui_node(world, full, "AdCardRim", rim_rect)
      .add<Image>(ImageDesc{
          .color = k_card_rim, .sprite = ui_sprite(SpriteKind::rounded_panel), .raycast_target = false});
  GameObject& card = ui_node(world, full, "AdCard", card_rect);
  o.card = &card.add<Image>(
      ImageDesc{.color = k_card, .sprite = ui_sprite(SpriteKind::rounded_panel), .raycast_target = false});
  // Glow, disc and mark share a centre 370 below the card's top: 90 + 560 / 2, 170 + 400 / 2 and
  // 270 + 200 / 2. Changing one size means changing its offset as well.
  picture(world, card, "AdCardGlow", anchored({0.5f, 0.0f}, {560.0f, 560.0f}, {0.0f, 90.0f}),
          SpriteKind::circle, rgba8(255, 255, 255, 60));
  picture(world, card, "AdCardDisc", anchored({0.5f, 0.0f}, {400.0f, 400.0f}, {0.0f, 170.0f}),
          SpriteKind::circle, rgba8(255, 255, 255, 235));
  o.card_mark = &picture(world, card, "AdCardMark", anchored({0.5f, 0.0f}, {200.0f, 200.0f}, {0.0f, 270.0f}),
                         SpriteKind::play, k_card_rim);
  o.headline = &label(world, card, "AdCardTitle", anchored({0.5f, 0.0f}, {800.0f, 130.0f}, {0.0f, 660.0f}),
                      {.text = "TEST AD", .font_size = 112.0f});
  o.card_line = &label(world, card, "AdCardLine", anchored({0.5f, 0.0f}, {760.0f, 64.0f}, {0.0f, 790.0f}),
                       {.text = "", .font_size = 42.0f, .bold = false});
  GameObject& cta =
      ui_node(world, card, "AdCardAction", anchored({0.5f, 1.0f}, {440.0f, 140.0f}, {0.0f, -48.0f}));
  cta.add<Image>(
      ImageDesc{.color = k_gold, .sprite = ui_sprite(SpriteKind::button), .raycast_target = false});
  o.action = &label(
      world, cta, "AdCardActionText",
      {.anchor_min = {0.0f, 0.0f}, .anchor_max = {1.0f, 1.0f}, .size = {0.0f, 0.0f}, .offset = {0.0f, -6.0f}},
      {.text = "", .font_size = 54.0f});

  GameObject& progress =
      ui_node(world, full, "AdProgress", anchored({0.5f, 1.0f}, {880.0f, 28.0f}, {0.0f, -220.0f}));
  o.progress = &progress.add<Slider>(
      SliderDesc{.track_color = rgba8(255, 255, 255, 40), .fill_color = k_gold, .padding = 4.0f});
  o.progress_object = &progress;
  o.footer = &label(world, full, "AdFooter", anchored({0.5f, 1.0f}, {960.0f, 70.0f}, {0.0f, -120.0f}),
                    {.text = "",
                     .color = rgba8(255, 255, 255, 190),
                     .font_size = 42.0f,
                     .bold = false,
                     .effect = TextEffect::none});

  // Both start hidden; `update_overlay`, later in the same `poll`, shows whichever is due.
  banner.set_active(false);
  full.set_active(false);
}

// Derives the whole overlay from `banner_shown_`, `on_screen_` and the time, so showing and
// closing an ad need no drawing code of their own.
void SimulatedAdNetwork::update_overlay() {
  Overlay& o = *overlay_;
  if (!o.root) return;
  if (o.banner) o.banner->set_active(banner_shown_ != nullptr);
  if (!o.full_screen) return;
  o.full_screen->set_active(on_screen_ != nullptr);
  if (!on_screen_) return;

  const SimAd& ad = *on_screen_;
  // Without the slack that `advance_on_screen` adds at once; here each comparison that needs it
  // applies it itself.
  const double elapsed = now_ - ad.shown_at;
  const bool rewarded = ad.kind == k_rewarded;
  // One set of objects serves both kinds, so every text, colour and sprite that differs is set for
  // either kind; a value left out would carry over from the ad shown before.
  o.kind_label->text = rewarded ? "Rewarded video" : "Interstitial";
  o.card->color = rewarded ? k_card : k_violet;
  o.card_mark->sprite = ui_sprite(rewarded ? SpriteKind::play : SpriteKind::gem);
  o.card_mark->color = rewarded ? k_card_rim : k_violet;
  o.card_line->text = rewarded ? "A sample video of the test network" : "A sample page of the test network";
  o.action->text = rewarded ? "LEARN MORE" : "INSTALL";
  o.progress_object->set_active(rewarded);
  // The countdown text's parent is the pill, so this hides its background and icon along with the
  // text.
  o.countdown->game_object().parent()->set_active(rewarded);
  if (rewarded) {
    // Rounds up to whole seconds: 5 at the start, 3 after 2.0 seconds. Taking off the slack before
    // rounding keeps a remainder of 3.0000001 from reading as 4.
    const int left = static_cast<int>(std::ceil(std::max(0.0, k_rewarded_seconds - elapsed) - k_time_slack));
    o.countdown->text = ad.earned ? "Reward earned" : "Reward in " + std::to_string(left);
    o.countdown_icon->sprite = ui_sprite(ad.earned ? SpriteKind::check : SpriteKind::video);
    // Runs from 0 to 1 over the countdown, 0.5 after 2.5 seconds, and stays full while an earned
    // video waits to be closed.
    o.progress->set_value(static_cast<float>(std::min(1.0, elapsed / k_rewarded_seconds)));
    o.footer->text =
        ad.earned ? "Close the ad to collect your reward" : "Watch to the end to earn your reward";
  } else {
    o.footer->text = "";
  }
  // A rewarded video may be closed early (it then earns nothing); an interstitial only once its close shows.
  o.close_button->set_active(rewarded || elapsed + k_time_slack >= k_interstitial_close_seconds);
  // Dims the close button while closing would forfeit the reward; it can still be tapped.
  const bool early = rewarded && !ad.earned;
  o.close_image->color = early ? rgba8(255, 255, 255, 28) : rgba8(255, 255, 255, 64);
  o.close_icon->color = early ? rgba8(255, 255, 255, 120) : glm::vec4(1.0f);
}

}  // namespace sky
