/*
 * Turns a device path into the name the kernel holds for that device; a source that fails falls
 * through to the next, and nullopt is the last resort.
 */
#include "platform/input/joystick_name.h"

#include <fstream>

#ifdef __linux__
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace sky {

std::optional<std::string> evdev_name(std::string_view device_path,
                                      const std::filesystem::path& sysfs_input) {
#ifdef __linux__
  if (!device_path.starts_with("/dev/input/")) return std::nullopt;
  const std::string path(device_path);
  // The kernel writes the name and one newline; getline drops only that newline.
  std::ifstream file(sysfs_input / std::filesystem::path(path).filename() / "device" / "name");
  if (std::string name; std::getline(file, name)) return name;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char name[256] = {};
  // The call is offered 255 of the 256 bytes, so the zeroed last byte still ends the string when a
  // long name is cut.
  const int length = ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name);
  close(fd);
  if (length > 0) return std::string(name);
#else
  (void)device_path;
  (void)sysfs_input;
#endif
  return std::nullopt;
}

}  // namespace sky
