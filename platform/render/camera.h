#pragma once
// The scene's eye and its environment: a perspective camera looking along its object's forward (+z)
// with +x to the right of the screen, plus the sky gradient, the distance fog that fades far things into
// that sky, the one directional light and the cloud layer. Level scenes set these per band.
// The renderer draws through the first active, enabled `Camera` it finds; others are ignored.
// It does not follow anything: the game moves the camera's object.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace sky {

struct CameraSettings {
  float fov_y_degrees = 60.0f;  // vertical; a portrait screen is tall, so this is the wide angle
  // The narrowest horizontal angle kept: on a screen narrow enough to go below it, the view widens (and
  // so grows taller) until it holds this much across. 0 keeps the vertical angle on every screen.
  float min_fov_x_degrees = 0.0f;
  float near_plane = 0.5f;
  float far_plane = 250.0f;
  // The sky is a gradient over view direction: zenith, horizon haze (the fog colour), and below.
  glm::vec3 sky_top{0.24f, 0.5f, 0.95f};
  glm::vec3 sky_bottom{0.27f, 0.55f, 0.96f};
  glm::vec3 fog_color{0.8f, 0.89f, 1.0f};
  float fog_start = 30.0f;  // distance from the eye where fog begins
  float fog_end = 110.0f;   // and where it has swallowed everything
  // Direction the light travels (from the sun towards the ground), in world space.
  glm::vec3 light_direction{-0.35f, -0.85f, 0.4f};
  glm::vec3 light_color{1.0f, 0.96f, 0.9f};
  glm::vec3 ambient{0.36f, 0.4f, 0.52f};
  bool clouds = true;
  glm::vec3 cloud_color{1.0f, 1.0f, 1.0f};
  float cloud_height = -14.0f;  // world height of the flat cloud layer, far below the track
};

// The three skies of the game's bands: a bright day, a warm dusk and a deep evening, each with the light,
// fog and clouds that belong to it (the default settings are the day).
enum class SkyLook { day, dusk, evening };
CameraSettings sky_look(SkyLook look);

class Camera final : public ComponentOf<Camera> {
 public:
  explicit Camera(CameraSettings settings = {}) : settings_(settings) {}

  const CameraSettings& settings() const { return settings_; }
  void set_settings(const CameraSettings& settings) { settings_ = settings; }

  // World to view space, from the object's world transform (the view looks along -z in view space).
  glm::mat4 view() const;
  // View to clip space for a surface of that width over height.
  glm::mat4 projection(float aspect) const;
  // Where a world point lands in window pixels (origin top left) for a window of that size; z is its
  // distance in front of the eye along the view axis (negative behind it).
  glm::vec3 world_to_screen(const glm::vec3& world_point, glm::vec2 window_size) const;

 private:
  CameraSettings settings_;
};

}  // namespace sky
