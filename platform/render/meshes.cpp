/*
 * Builds each unit mesh as a fresh vertex and index list in plain arithmetic, with no state shared
 * between calls. build_mesh picks a shape function by kind; that function appends vertices through
 * add_vertex and joins them with add_quad, add_facet or direct index inserts. Vertices are
 * repeated wherever neighbouring surfaces need different normals, and index order alone decides
 * which side is the front. A new shape must therefore keep the outward winding, or back-face
 * culling will hide it.
 */
#include "platform/render/meshes.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sky {
namespace {

constexpr float k_pi = glm::pi<float>();

// Splits the quad along its a-c diagonal, so the corners must be passed in order around the
// outline, counter-clockwise from outside.
void add_quad(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Returns the new vertex's index, from which callers count on to reach the vertices they add next.
// Indices are 16 bits, so a mesh must stay within 65536 vertices; the sphere, the largest here,
// has 15 x 25 = 375.
uint16_t add_vertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal,
                    glm::vec3 corner = glm::vec3(0.0f)) {
  mesh.vertices.push_back({position, normal, corner});
  return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// Adds a triangle with its own face normal (the gem's facets are meant to look cut).
void add_facet(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // The normal follows the winding: a, b, c counter-clockwise from outside makes it point
  // outwards. Three points on one line would give a zero cross product and an unusable normal.
  const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
  const uint16_t i = add_vertex(mesh, a, n);
  add_vertex(mesh, b, n);
  add_vertex(mesh, c, n);
  mesh.indices.insert(mesh.indices.end(), {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
}

struct Face {
  glm::vec3 normal, u, v;  // u x v = normal, so (u, v) runs counter-clockwise seen from outside
};
constexpr std::array<Face, 6> k_faces{{
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
}};

// Four vertices per face, 24 in all, because a corner shared by three faces would need three
// normals at once.
MeshData box() {
  MeshData mesh;
  for (const Face& f : k_faces) {
    const glm::vec3 c = f.normal * 0.5f;
    const uint16_t a = add_vertex(mesh, c - f.u * 0.5f - f.v * 0.5f, f.normal);
    add_vertex(mesh, c + f.u * 0.5f - f.v * 0.5f, f.normal);
    add_vertex(mesh, c + f.u * 0.5f + f.v * 0.5f, f.normal);
    add_vertex(mesh, c - f.u * 0.5f + f.v * 0.5f, f.normal);
    add_quad(mesh, a, a + 1, a + 2, a + 3);
  }
  return mesh;
}

// A cube whose face grids crowd towards the edges; each grid point's rounding direction is measured from
// the inner box, so the flat middles stay flat and the edges turn a quarter circle over two faces.
MeshData rounded_box() {
  constexpr int k_steps = 1;      // grid lines in each half of an edge's quarter circle
  constexpr float k_zone = 0.5f;  // nominal share of the half-size given to the rounding
  std::vector<float> axis;
  // The tangent spaces the grid lines at equal angles of the rounding, not equal distances. With
  // one step the axis is -1, -0.5, 0.5, 1: the outer lines lie at 45 degrees, where the
  // neighbouring face's rounding takes over, and the inner ones at 0 degrees, where the flat
  // middle starts.
  for (int i = k_steps; i >= 1; --i)
    axis.push_back(-(1.0f - k_zone + k_zone * std::tan(k_pi / 4 * i / k_steps)));
  axis.push_back(-(1.0f - k_zone));
  axis.push_back(1.0f - k_zone);
  for (int i = 1; i <= k_steps; ++i)
    axis.push_back(1.0f - k_zone + k_zone * std::tan(k_pi / 4 * i / k_steps));
  const int n = static_cast<int>(axis.size());

  MeshData mesh;
  for (const Face& f : k_faces) {
    const uint16_t first = static_cast<uint16_t>(mesh.vertices.size());
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const glm::vec3 q = f.normal + f.u * axis[i] + f.v * axis[j];
        const glm::vec3 inner = glm::clamp(q, glm::vec3(-(1.0f - k_zone)), glm::vec3(1.0f - k_zone));
        // q always stands 0.5 outside the inner box along the face normal, so this never
        // normalizes a zero vector. On the +x face, q = (1, 1, 0.5) has inner (0.5, 0.5, 0.5) and
        // a direction halfway between +x and +y.
        const glm::vec3 dir = glm::normalize(q - inner);
        add_vertex(mesh, dir, dir, inner / (1.0f - k_zone));
      }
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        const auto at = [&](int a, int b) { return static_cast<uint16_t>(first + b * n + a); };
        add_quad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }
  return mesh;
}

MeshData sphere() {
  constexpr int k_slices = 24, k_rings = 14;
  MeshData mesh;
  for (int r = 0; r <= k_rings; ++r) {
    const float polar = k_pi * r / k_rings;
    // The last slice repeats the first one's position so that the quads can close the ring without
    // wrapping the index.
    for (int s = 0; s <= k_slices; ++s) {
      const float turn = 2 * k_pi * s / k_slices;
      const glm::vec3 dir(std::sin(polar) * std::cos(turn), std::cos(polar),
                          std::sin(polar) * std::sin(turn));
      add_vertex(mesh, dir * 0.5f, dir);
    }
  }
  for (int r = 0; r < k_rings; ++r)
    for (int s = 0; s < k_slices; ++s) {
      const auto at = [](int ring, int slice) {
        return static_cast<uint16_t>(ring * (k_slices + 1) + slice);
      };
      // At the poles a whole ring falls on one point, so one triangle of each quad there has no
      // area and draws nothing.
      add_quad(mesh, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
  return mesh;
}

MeshData cylinder() {
  constexpr int k_slices = 32;
  MeshData mesh;
  const auto rim = [](int s) {
    const float turn = 2 * k_pi * s / k_slices;
    return glm::vec3(std::cos(turn), 0.0f, std::sin(turn));
  };
  // Top and bottom rim vertices alternate, so slice s has its top at 2s and its bottom at 2s + 1.
  for (int s = 0; s <= k_slices; ++s) {
    add_vertex(mesh, rim(s) * 0.5f + glm::vec3(0, 0.5f, 0), rim(s));
    add_vertex(mesh, rim(s) * 0.5f - glm::vec3(0, 0.5f, 0), rim(s));
  }
  for (int s = 0; s < k_slices; ++s) {
    const auto top = static_cast<uint16_t>(2 * s);
    add_quad(mesh, top, top + 2, top + 3, top + 1);
  }
  // The caps get their own rim vertices, since the side's normals point outwards and these point
  // along y.
  for (float y : {0.5f, -0.5f}) {
    const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
    const uint16_t centre = add_vertex(mesh, glm::vec3(0, y, 0), n);
    for (int s = 0; s <= k_slices; ++s) add_vertex(mesh, rim(s) * 0.5f + glm::vec3(0, y, 0), n);
    for (int s = 0; s < k_slices; ++s) {
      const auto a = static_cast<uint16_t>(centre + 1 + s);
      // Rising slices run clockwise seen from above, so the top cap swaps the last two indices to
      // face up while the bottom cap keeps them.
      if (y > 0)
        mesh.indices.insert(mesh.indices.end(), {centre, static_cast<uint16_t>(a + 1), a});
      else
        mesh.indices.insert(mesh.indices.end(), {centre, a, static_cast<uint16_t>(a + 1)});
    }
  }
  return mesh;
}

// A small cut stone: a flat table on top, a crown down to the widest girdle, and a pointed pavilion.
MeshData gem() {
  constexpr int k_sides = 8;
  const glm::vec3 apex(0, -0.5f, 0);
  const auto ring = [](int s, float radius, float y, float offset) {
    const float turn = 2 * k_pi * (s + offset) / k_sides;
    return glm::vec3(radius * std::cos(turn), y, radius * std::sin(turn));
  };
  MeshData mesh;
  const glm::vec3 table_centre(0, 0.28f, 0);
  for (int s = 0; s < k_sides; ++s) {
    // The table ring is turned half a side against the girdle, so each table corner sits above the
    // middle of a girdle edge. The crown between them is then a band of alternating triangles: t0,
    // t1, g1 points down and t0, g1, g0 points up.
    const glm::vec3 t0 = ring(s, 0.28f, 0.28f, 0.5f), t1 = ring(s + 1, 0.28f, 0.28f, 0.5f);
    const glm::vec3 g0 = ring(s, 0.5f, 0.05f, 0.0f), g1 = ring(s + 1, 0.5f, 0.05f, 0.0f);
    add_facet(mesh, table_centre, t1, t0);
    add_facet(mesh, t0, t1, g1);
    add_facet(mesh, t0, g1, g0);
    add_facet(mesh, g0, g1, apex);
  }
  return mesh;
}

}  // namespace

MeshData build_mesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::sphere:
      return sphere();
    case MeshKind::box:
      return box();
    case MeshKind::rounded_box:
      return rounded_box();
    case MeshKind::cylinder:
      return cylinder();
    case MeshKind::gem:
      return gem();
  }
  // Reached only when the value is none of the enumerators.
  return box();
}

}  // namespace sky
