#include "game/scenes/boot_environment.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace sky {
namespace {

void add_mesh(World& world, const char* name, glm::vec3 position, glm::vec3 scale,
              MeshRendererSettings mesh) {
  world.create({.name = name, .position = position, .scale = scale}).add<MeshRenderer>(mesh);
}

}  // namespace

void build_boot_environment(World& world) {
  world
      .create({.name = "BootCamera",
               .position = {0.0f, 2.6f, -4.2f},
               .rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3(1.0f, 0.0f, 0.0f))})
      .add<Camera>();

  const Material slab{
      .base_color = rgb8(236, 240, 255), .glossiness = 0.2f, .edge_color = rgba8(150, 160, 220)};
  add_mesh(world, "BootTrack", {0.0f, 0.0f, 9.0f}, {5.2f, 0.9f, 42.0f},
           {.mesh = MeshKind::rounded_box, .material = slab, .corner_radius = 0.3f});
  add_mesh(world, "BootTrackFar", {0.0f, 0.0f, 52.0f}, {5.2f, 0.9f, 40.0f},
           {.mesh = MeshKind::rounded_box, .material = slab, .corner_radius = 0.3f});

  const Material left{.base_color = rgb8(255, 92, 128), .glossiness = 0.8f};
  const Material right{.base_color = rgb8(64, 168, 255), .glossiness = 0.8f};
  add_mesh(world, "BootBallLeft", {-1.2f, 0.9f, 3.0f}, glm::vec3(0.9f),
           {.mesh = MeshKind::sphere, .material = left, .casts_blob_shadow = true});
  add_mesh(world, "BootBallRight", {1.2f, 0.9f, 3.0f}, glm::vec3(0.9f),
           {.mesh = MeshKind::sphere, .material = right, .casts_blob_shadow = true});

  const Material gem{.base_color = rgb8(70, 232, 190), .emissive = rgb8(20, 70, 60), .glossiness = 0.9f};
  for (int i = 0; i < 4; ++i)
    add_mesh(world, "BootGem", {-1.2f, 1.1f, 9.0f + 3.0f * static_cast<float>(i)}, glm::vec3(0.6f),
             {.mesh = MeshKind::gem, .material = gem, .casts_blob_shadow = true});

  const Material danger{.base_color = rgb8(255, 84, 48), .glossiness = 0.4f};
  add_mesh(
      world, "BootObstacle", {1.2f, 1.05f, 22.0f}, {1.6f, 1.2f, 1.0f},
      {.mesh = MeshKind::rounded_box, .material = danger, .corner_radius = 0.15f, .casts_blob_shadow = true});
}

}  // namespace sky
