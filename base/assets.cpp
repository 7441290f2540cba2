/*
 * Picks the asset folder from the environment, then the executable's place.
 */
#include "base/assets.h"

#include <cstdlib>
#include <system_error>

namespace sky {

std::filesystem::path asset_dir() {
  if (const char* env = std::getenv("SKYDUO_ASSETS"); env && *env) return env;
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, error)) return beside;
    // An executable in /opt/bin gives /opt/share/skyduo; this path is returned without checking
    // that it exists.
    return exe.parent_path().parent_path() / "share" / "skyduo";
  }
  return "assets";
}

}  // namespace sky
