#include "platform/device/device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/log.h"

namespace sky {
namespace {

// Reachability is asked every frame by some panels; the interfaces change far more slowly.
constexpr double k_reachability_refresh_seconds = 1.0;
constexpr size_t k_logged_link_chars = 200;
constexpr uint32_t k_float_steps = 1u << 24;  // a float's mantissa: every step lands on its own value

bool starts_with_lower(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
    return p == static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
}

// Only the store's own kinds of link; a file:, javascript: or intent: link never reaches the opener.
// Spaces and control characters have no place in a link and could split it on the opener's side.
bool allowed_link(std::string_view url) {
  size_t rest = 0;
  for (std::string_view scheme : {"http://", "https://", "market://"}) {
    if (starts_with_lower(url, scheme)) rest = scheme.size();
  }
  if (rest == 0 || rest == url.size()) return false;
  return std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

std::optional<NetworkReachability> network_reachability_from_name(std::string_view name) {
  if (name == "offline") return NetworkReachability::NotReachable;
  if (name == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (name == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  return std::nullopt;
}

// --- Device

namespace {

// The backend the description hands in, else one of this target's own, kept in `own`.
template <typename T, typename Make>
T* given_or_own(T* given, std::unique_ptr<T>& own, Make make) {
  if (given) return given;
  own = make();
  return own.get();
}

}  // namespace

Device::Device(DeviceDesc desc) : desc_(std::move(desc)) {
  vibrator_ = given_or_own(desc_.vibrator, own_vibrator_, make_platform_vibrator);
  network_ = given_or_own(desc_.network, own_network_, make_platform_network_probe);
  store_opener_ = given_or_own(desc_.store_opener, own_store_opener_, make_platform_store_opener);
  random_.seed(desc_.seed ? *desc_.seed : std::random_device{}());
}

Device::~Device() = default;

void Device::vibrate(int milliseconds) {
  log_debug("vibrate " + std::to_string(milliseconds) + " ms");
  if (milliseconds > 0) vibrator_->vibrate(milliseconds);
}

NetworkReachability Device::reachability() {
  if (override_) return *override_;
  const double now = clock_seconds();
  if (!cached_ || now - cached_at_ >= k_reachability_refresh_seconds) {
    cached_ = network_->read();
    cached_at_ = now;
  }
  return *cached_;
}

void Device::set_reachability_override(std::optional<NetworkReachability> reachability) {
  override_ = reachability;
}

bool Device::open_store_page() {
  const std::string& url = desc_.store_url;
  if (!allowed_link(url)) {
    log_warning("store page: refused link \"" + url.substr(0, k_logged_link_chars) +
                "\" (only http, https and market links open)");
    return false;
  }
  return store_opener_->open(url);
}

int Device::random_int(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

float Device::random_float(float a, float b) {
  // A closed range: whole steps over [0, 1] with both ends among them, then lerp, which gives a and b
  // exactly at 0 and 1.
  const uint32_t step = std::uniform_int_distribution<uint32_t>(0, k_float_steps)(random_);
  return std::lerp(a, b, static_cast<float>(step) / static_cast<float>(k_float_steps));
}

double Device::clock_seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace sky
