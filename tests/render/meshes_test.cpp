// The generated meshes are closed, outward-facing and unit sized; the camera puts +x on the right.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/meshes.h"

namespace sky {
namespace {

// Where the renderer puts a vertex for a unit-scaled object (a rounded box with a 0.1 radius).
glm::vec3 placed(const MeshVertex& v, MeshKind kind) {
  if (kind == MeshKind::rounded_box) return v.corner * 0.4f + v.position * 0.1f;
  return v.corner * 0.0f + v.position;
}

TEST(Meshes, EveryKindIsAClosedOutwardFacingUnitMesh) {
  for (MeshKind kind :
       {MeshKind::sphere, MeshKind::box, MeshKind::rounded_box, MeshKind::cylinder, MeshKind::gem}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const MeshData mesh = build_mesh(kind);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (const MeshVertex& v : mesh.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      EXPECT_LE(glm::max(glm::abs(placed(v, kind)).x,
                         glm::max(glm::abs(placed(v, kind)).y, glm::abs(placed(v, kind)).z)),
                0.5f + 1e-4f);
    }
    // Every shape is convex, so a front face points away from the middle.
    int facing_in = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
      const glm::vec3 a = placed(mesh.vertices[mesh.indices[i]], kind);
      const glm::vec3 b = placed(mesh.vertices[mesh.indices[i + 1]], kind);
      const glm::vec3 c = placed(mesh.vertices[mesh.indices[i + 2]], kind);
      const glm::vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-7f) continue;  // the sphere's poles
      if (glm::dot(n, (a + b + c) / 3.0f) <= 0.0f) ++facing_in;
    }
    EXPECT_EQ(facing_in, 0);
  }
}

TEST(Meshes, RoundedBoxIsFlatInTheMiddleOfEachFace) {
  const MeshData mesh = build_mesh(MeshKind::rounded_box);
  int flat_top = 0;
  for (const MeshVertex& v : mesh.vertices) {
    const glm::vec3 p = placed(v, MeshKind::rounded_box);
    if (std::abs(p.x) <= 0.4f + 1e-5f && std::abs(p.z) <= 0.4f + 1e-5f && p.y > 0.0f) {
      EXPECT_NEAR(p.y, 0.5f, 1e-5f);
      EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
      ++flat_top;
    }
  }
  EXPECT_GE(flat_top, 4);
}

TEST(CameraView, LooksAlongForwardWithPlusXOnTheRight) {
  World world;
  GameObject& eye = world.create({.name = "Eye",
                                  .position = {0, 5, -6},
                                  .rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0))});
  const Camera& camera = eye.add<Camera>();
  const glm::vec2 window(540, 960);
  const glm::vec3 forward = eye.rotation() * glm::vec3(0, 0, 1);

  const glm::vec3 ahead = camera.world_to_screen(eye.position() + forward * 10.0f, window);
  EXPECT_NEAR(ahead.x, 270.0f, 0.5f);
  EXPECT_NEAR(ahead.y, 480.0f, 0.5f);
  EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
  EXPECT_GT(camera.world_to_screen(eye.position() + forward * 10.0f + glm::vec3(1, 0, 0), window).x, 300.0f);
  EXPECT_LT(camera.world_to_screen(eye.position() + forward * 10.0f + glm::vec3(0, 1, 0), window).y, 450.0f);
  EXPECT_LT(camera.world_to_screen(eye.position() - forward, window).z, 0.0f);
}

// A point 10 ahead and w to the side lands at the screen's edge when w / 10 is the tangent of half the
// horizontal angle: a narrow screen gets at least the minimum across, a wide one keeps its vertical angle.
TEST(CameraView, ANarrowScreenKeepsTheMinimumAngleAcross) {
  struct Case {
    glm::vec2 window;
    float half_x_tangent;
  };
  const float kept_y = std::tan(glm::radians(30.0f));
  const float min_x = std::tan(glm::radians(21.0f));
  World world;
  GameObject& eye = world.create({.name = "Eye"});
  const Camera& camera = eye.add<Camera>(CameraSettings{.fov_y_degrees = 60.0f, .min_fov_x_degrees = 42.0f});
  for (const Case c :
       {Case{{540, 960}, min_x}, Case{{540, 1260}, min_x}, Case{{768, 1024}, kept_y * 0.75f}}) {
    const glm::vec3 edge = camera.world_to_screen({10.0f * c.half_x_tangent, 0.0f, 10.0f}, c.window);
    EXPECT_NEAR(edge.x, c.window.x, 0.5f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(camera.world_to_screen({0.0f, 0.0f, 10.0f}, c.window).y, c.window.y * 0.5f, 0.5f);
  }
}

}  // namespace
}  // namespace sky
