#pragma once
// The generated unit meshes, built on the CPU once and uploaded by the renderer into one buffer.
// A vertex's model-space position is `corner * inner + position * scale`: ordinary meshes have a zero
// corner and take the object's scale; the rounded box keeps its corner radius in world units by
// putting each vertex at a corner of the shrunken inner box (`corner`, -1..1 per axis) plus the
// rounding direction (`position`, unit length) times the radius.
// Front faces wind counter-clockwise seen from outside in the world's right-handed axes.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace sky {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec3 corner;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
};

MeshData build_mesh(MeshKind kind);

}  // namespace sky
