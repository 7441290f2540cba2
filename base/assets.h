#pragma once
// Where the generated assets (sound clips, anything the build writes) are found at run time:
// $SKYDUO_ASSETS when set, else `assets/` beside the executable, else the installed share folder.
// It does not search further or download anything.
#include <filesystem>

namespace sky {

std::filesystem::path asset_dir();

}  // namespace sky
