#pragma once
// How a band's look dresses a scene, the same for the start screen's scenery and the level scenes: the
// camera's sky, fog and cloud layer, and the colour of the cloud patches.
// It does not choose the band (level_rules does) or place anything.
#include <glm/glm.hpp>

#include "game/level_file/level_file.h"
#include "platform/render/camera.h"

namespace sky {

// The flat cloud layer lies this far below the resting balls, on the high track too.
inline constexpr float k_cloud_depth = 15.0f;

// The band's sky, fog and clouds, for balls resting at `ball_height`; the lens stays the default.
inline CameraSettings band_camera(const BandLook& look, float ball_height) {
  return {.sky_top = look.sky_top,
          .sky_bottom = look.sky_bottom,
          .fog_color = look.fog,
          .fog_start = look.fog_start,
          .fog_end = look.fog_end,
          .clouds = true,
          .cloud_color = look.cloud,
          .cloud_height = ball_height - k_cloud_depth};
}

// A cloud patch is not lit, so it carries the brightness light and glow gave the round puffs it replaced.
inline glm::vec3 cloud_patch_color(const BandLook& look) {
  return look.cloud * 1.45f;
}

}  // namespace sky
