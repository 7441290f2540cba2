#pragma once
// The desktop's own network probe and store opener, which `make_platform_network_probe` and
// `make_platform_store_opener` make with the desktop's defaults; the device tests make them on a folder
// and a program of their own. The browser build has neither (device_web.cpp).
// `InterfaceProbe` reads the OS's network interfaces as sysfs lists them: an up interface other than
// loopback is the local area network; only wwan* or ppp* up is carrier data. `ProgramOpener` hands the
// store link to a program (found on PATH) with an argument vector, never a shell, and does not wait for it.
#include <filesystem>
#include <string>

#include "platform/device/device.h"

namespace sky {

inline constexpr const char* k_sysfs_net_dir = "/sys/class/net";
inline constexpr const char* k_desktop_opener = "xdg-open";

class InterfaceProbe final : public NetworkProbe {
 public:
  explicit InterfaceProbe(std::filesystem::path net_dir) : net_dir_(std::move(net_dir)) {}
  NetworkReachability read() override;

 private:
  std::filesystem::path net_dir_;
};

class ProgramOpener final : public StoreOpener {
 public:
  explicit ProgramOpener(std::string program) : program_(std::move(program)) {}
  // False, with a log line, when the program cannot start.
  bool open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace sky
