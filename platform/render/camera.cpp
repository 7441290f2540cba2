/*
 * Turns the camera object's transform and settings into matrices, and supplies the sky presets.
 * `world_to_screen` goes through `view` and then `projection`, both worked out afresh on each
 * call, so a moved object or new settings take effect at once.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"

namespace sky {

// Starts from the defaults, so dusk and evening keep the default angles, planes, fog distances and
// cloud height; passing the result to `set_settings` resets those too.
CameraSettings sky_look(SkyLook look) {
  CameraSettings s;
  switch (look) {
    case SkyLook::day:
      break;
    case SkyLook::dusk:
      s.sky_top = {0.42f, 0.33f, 0.72f};
      s.sky_bottom = {0.58f, 0.42f, 0.74f};
      s.fog_color = {1.0f, 0.74f, 0.6f};
      s.light_direction = {-0.5f, -0.55f, 0.6f};
      s.light_color = {1.0f, 0.84f, 0.68f};
      s.ambient = {0.42f, 0.34f, 0.44f};
      s.cloud_color = {1.0f, 0.83f, 0.78f};
      break;
    case SkyLook::evening:
      s.sky_top = {0.06f, 0.08f, 0.24f};
      s.sky_bottom = {0.13f, 0.15f, 0.36f};
      s.fog_color = {0.36f, 0.3f, 0.56f};
      s.light_direction = {0.3f, -0.7f, 0.5f};
      s.light_color = {0.78f, 0.8f, 1.0f};
      s.ambient = {0.3f, 0.3f, 0.46f};
      s.cloud_color = {0.5f, 0.48f, 0.7f};
      break;
  }
  return s;
}

glm::mat4 Camera::view() const {
  const GameObject& object = game_object();
  const glm::mat3 turn = glm::mat3_cast(object.rotation());
  const glm::vec3 eye = object.position();
  // The world's +x shows on the right while looking along +z, so the basis is mirrored: rows are the
  // object's right, up and backward axes. Meshes therefore wind clockwise on screen.
  const glm::vec3 right = turn[0], up = turn[1], back = -turn[2];
  glm::mat4 view(1.0f);
  for (int c = 0; c < 3; ++c) {
    view[c][0] = right[c];
    view[c][1] = up[c];
    view[c][2] = back[c];
  }
  // Brings the eye to the origin: with an unturned object at z = 5, a point at z = 15 gets view z
  // = 5 - 15 = -10.
  view[3] = glm::vec4(-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(back, eye), 1.0f);
  return view;
}

glm::mat4 Camera::projection(float aspect) const {
  float tan_half_y = std::tan(glm::radians(settings_.fov_y_degrees) * 0.5f);
  const float tan_half_x_min = std::tan(glm::radians(settings_.min_fov_x_degrees) * 0.5f);
  // A 40 degree minimum at aspect 0.5 needs 0.364 / 0.5 = 0.728, more than the 0.577 of 60
  // degrees, so the vertical angle opens to about 72.
  if (aspect > 0.0f) tan_half_y = std::max(tan_half_y, tan_half_x_min / aspect);
  return glm::perspective(2.0f * std::atan(tan_half_y), aspect, settings_.near_plane, settings_.far_plane);
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world_point, glm::vec2 window_size) const {
  const glm::vec4 clip = projection(window_size.x / window_size.y) * view() * glm::vec4(world_point, 1.0f);
  // Dividing by a negative w mirrors the point, so callers must see a positive z before using x
  // and y.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * window_size.x, (0.5f - ndc.y * 0.5f) * window_size.y, clip.w};
}

}  // namespace sky
