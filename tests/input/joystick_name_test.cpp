/*
 * Checks that a device node's path is turned into the joystick's exact reported name, with a
 * temporary directory standing in for sysfs.
 */
#include "platform/input/joystick_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sky::test {
namespace {

namespace fs = std::filesystem;

TEST(JoystickName, TheReportedNameKeepsEverySpace) {
  const fs::path sysfs = fs::path(::testing::TempDir()) / ("input_sysfs_" + std::to_string(getpid()));
  fs::remove_all(sysfs);
  const std::string reported = "Microntek" + std::string(14, ' ') + "USB Joystick" + std::string(10, ' ');
  fs::create_directories(sysfs / "event7" / "device");
  // The newline ends the file's line and is not part of the name, but the ten spaces before it
  // are.
  std::ofstream(sysfs / "event7" / "device" / "name") << reported << "\n";

  EXPECT_EQ(evdev_name("/dev/input/event7", sysfs), reported);
  EXPECT_EQ(evdev_name("/dev/hidraw0", sysfs), std::nullopt) << "not an input node";
  EXPECT_EQ(evdev_name("/dev/input/event987654", sysfs), std::nullopt) << "neither in sysfs nor openable";
  fs::remove_all(sysfs);
}

}  // namespace
}  // namespace sky::test
