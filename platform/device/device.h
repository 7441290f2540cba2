#pragma once
// Device services: the vibrator, network reachability, the store page, quitting, random numbers and the
// clock. One `Device` per process, made by the app and handed to the world's services.
// Vibration always writes a debug-log line with its milliseconds and then runs the vibrator: by default
// the rumble of the first connected game controller (nothing when there is none).
// Reachability reads the OS's network interfaces (an up interface other than loopback: local area
// network; only wwan* or ppp* up: carrier data), at most once a second, unless an override says otherwise.
// The store page opens through the desktop's opener with an argument vector (never a shell), for
// http, https and market links only. It does not quit by itself: `quit()` sets a flag the app loop reads.
// In the browser build the same device vibrates through the browser's vibration call (where there is
// one), reads reachability from the browser's online state, and opens the store's web page (http or
// https only) in a new tab that gets no handle on the game's page.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace sky {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "offline", "lan" or "carrier" (the command line's and the scenarios' words); nothing for other words.
std::optional<NetworkReachability> network_reachability_from_name(std::string_view name);

class Vibrator {
 public:
  virtual ~Vibrator() = default;
  virtual void vibrate(int milliseconds) = 0;
};

// Rumbles the first connected game controller through SDL; reopens it when it was unplugged.
class ControllerVibrator final : public Vibrator {
 public:
  ControllerVibrator();
  ControllerVibrator(const ControllerVibrator&) = delete;
  ControllerVibrator& operator=(const ControllerVibrator&) = delete;
  ~ControllerVibrator() override;
  void vibrate(int milliseconds) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What the OS says of the network, read afresh on each call.
class NetworkProbe {
 public:
  virtual ~NetworkProbe() = default;
  virtual NetworkReachability read() = 0;
};

// Hands a store link, already checked, to the OS; false, with a log line, when it cannot.
class StoreOpener {
 public:
  virtual ~StoreOpener() = default;
  virtual bool open(const std::string& url) = 0;
};

struct DeviceDesc {
  std::string store_url{};              // the store-page link (a setting)
  std::optional<uint64_t> seed{};       // random numbers; unset: seeded from the OS
  Vibrator* vibrator = nullptr;         // not owned; null: this target's own vibrator
  NetworkProbe* network = nullptr;      // not owned; null: this target's own probe
  StoreOpener* store_opener = nullptr;  // not owned; null: this target's own opener
};

// This target's own backends, one file per target. The vibrator: a game controller's rumble on the
// desktop, the browser's vibration call in the browser build. The probe: the OS's network interfaces
// (device_desktop.h), or the browser's online state. The opener: the desktop's opener program with an
// argument vector, or a new browser tab.
std::unique_ptr<Vibrator> make_platform_vibrator();
std::unique_ptr<NetworkProbe> make_platform_network_probe();
std::unique_ptr<StoreOpener> make_platform_store_opener();
// The store-link setting this target's opener takes: "store_url" on the desktop, "web_store_url" (a web
// page) in the browser build.
const char* store_link_setting();

class Device final {
 public:
  explicit Device(DeviceDesc desc = {});
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();

  // Logs "vibrate N ms" and runs the vibrator; zero or less does nothing beyond the log line.
  void vibrate(int milliseconds);

  NetworkReachability reachability();
  // From now on `reachability()` reports this (nullopt: the OS's interfaces again).
  void set_reachability_override(std::optional<NetworkReachability> reachability);

  // Opens the store link; false, with a log line, when the link is refused or the opener cannot start.
  bool open_store_page();

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Uniform in [0, n); 0 when n is 0 or less.
  int random_int(int n);
  // Uniform in [a, b], both ends included (either order of a and b).
  float random_float(float a, float b);
  void set_seed(uint64_t seed) { random_.seed(seed); }

  // Monotonic seconds since the device was made.
  double clock_seconds() const;

 private:
  DeviceDesc desc_;
  std::unique_ptr<Vibrator> own_vibrator_;
  Vibrator* vibrator_;
  std::unique_ptr<NetworkProbe> own_network_;
  NetworkProbe* network_;
  std::unique_ptr<StoreOpener> own_store_opener_;
  StoreOpener* store_opener_;
  std::optional<NetworkReachability> override_;
  std::optional<NetworkReachability> cached_;
  double cached_at_ = 0.0;
  bool quit_requested_ = false;
  std::mt19937_64 random_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace sky
