#pragma once
// The name a Linux input device reports for itself, byte for byte (inner and trailing spaces kept),
// which is what action bindings match; SDL's own joystick names are tidied and would not match.
// It reads sysfs first (no need to open the node), the evdev ioctl next. Nothing elsewhere than Linux,
// and nothing for nodes outside /dev/input (SDL's hidapi and virtual joysticks).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

// `device_path` as SDL_JoystickPath gives it ("/dev/input/event7"); `sysfs_input` is /sys/class/input.
std::optional<std::string> evdev_name(std::string_view device_path,
                                      const std::filesystem::path& sysfs_input = "/sys/class/input");

}  // namespace sky
