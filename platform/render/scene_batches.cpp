/*
 * Gathers what one frame needs to draw. `walk` sorts an object tree's enabled components into
 * lists by kind, and `collect_scene` reads the chosen camera, turns meshes into opaque and
 * transparent draw items, and builds shadows, cloud puffs, trails and particles as quads in one
 * shared vertex array, each kind in its own contiguous range. The walk must come first, because it
 * supplies the camera and the lists. The camera must be read before the rest, which depends on its
 * eye, axes and fog distance.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/game_object.h"
#include "platform/render/cloud_puff.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/window.h"

namespace sky {
namespace {

// Rounded boxes further than this are drawn as plain boxes.
constexpr float k_rounded_detail_distance = 30.0f;

// Frustum planes (a, b, c, d with the normal pointing inwards) of a view-projection matrix.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  // GLM stores columns, so after the transpose `t[i]` is row i. A point is inside when -w <= x, y,
  // z <= w in clip space, which makes each plane the last row plus or minus another.
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals turn the plane equation into a distance in world units, which `sphere_visible`
  // compares with a radius.
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

// Rejects a sphere only when it lies wholly behind one plane. One just outside a corner may still
// pass, which costs a draw but loses nothing visible.
bool sphere_visible(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

// Matches the atlas, whose texels are premultiplied too: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0,
// 0.5).
glm::vec4 premultiplied(const glm::vec4& c) {
  return {glm::vec3(c) * c.a, c.a};
}

}  // namespace

// An inactive object cuts off its whole subtree. The lists keep plain pointers, so the components
// must outlive their use in the frame.
void Renderer::Gl::walk(GameObject& object) {
  if (!object.active_in_hierarchy()) return;
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->is_active_and_enabled()) continue;
    // Parents are visited before children, and the first enabled camera met is kept; later ones
    // are ignored.
    if (auto* mesh = dynamic_cast<MeshRenderer*>(c))
      mesh_components.push_back(mesh);
    else if (auto* trail = dynamic_cast<TrailRenderer*>(c))
      trails.push_back(trail);
    else if (auto* particles = dynamic_cast<ParticleSystem*>(c))
      particle_systems.push_back(particles);
    else if (auto* puff = dynamic_cast<CloudPuff*>(c))
      puffs.push_back(puff);
    else if (auto* cam = dynamic_cast<Camera*>(c); cam && !camera)
      camera = cam;
  }
  for (GameObject* child : object.children()) walk(*child);
}

void Renderer::Gl::collect_scene(double time) {
  look_through_camera();
  const std::array<glm::vec4, 6> planes = frustum_planes(view_proj);
  for (const MeshRenderer* mesh : mesh_components) add_mesh(*mesh, planes);
  // Blended surfaces go furthest first, measured from the eye to each object's centre.
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  // Four vertices make a quad: if the array grows from 40 to 52 vertices, the range starts at quad
  // 10 and holds 3.
  const auto mark = [&](Range& range, auto&& build) {
    range.first_quad = static_cast<GLsizei>(sprites.size() / 4);
    build();
    range.quads = static_cast<GLsizei>(sprites.size() / 4) - range.first_quad;
  };
  place_cloud_layer(time);
  // Needs the casters and receivers that the `add_mesh` loop has just collected.
  mark(shadows, [&] { build_shadows(); });
  mark(puff_quads, [&] { build_puffs(planes); });
  mark(trail_quads, [&] { build_trails(time); });
  mark(particle_quads, [&] { build_particles(); });
}

void Renderer::Gl::look_through_camera() {
  // At least one pixel each way, so a surface of zero height cannot cause a division by zero in
  // the aspect ratio.
  const glm::vec2 drawable(glm::max(window.drawable_size(), glm::ivec2(1)));
  look = camera->settings();
  const glm::mat4 view = camera->view();
  view_proj = camera->projection(drawable.x / drawable.y) * view;
  inverse_view_proj = glm::inverse(view_proj);
  // The inverse of the view places the camera in the world, so its last column is the eye
  // position.
  const glm::mat4 camera_world = glm::inverse(view);
  eye = glm::vec3(camera_world[3]);
  // The view is mirrored (see Camera::view), so screen right is the object's +x.
  cam_right = glm::normalize(glm::vec3(view[0][0], view[1][0], view[2][0]));
  // The rows of the view's rotation are the camera's axes in world space, hence one component from
  // each column.
  cam_up = glm::normalize(glm::vec3(view[0][1], view[1][1], view[2][1]));
}

void Renderer::Gl::add_mesh(const MeshRenderer& renderer, const std::array<glm::vec4, 6>& planes) {
  const glm::mat4 world = renderer.game_object().world_matrix();
  const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                        glm::length(glm::vec3(world[2])));
  // The columns are divided by these lengths below, so an object squashed to nothing on one axis
  // is dropped, along with its shadow.
  if (std::min({scale.x, scale.y, scale.z}) < 1e-6f) return;
  const glm::vec3 centre(world[3]);
  glm::mat4 model(1.0f);
  // Leaves only the rotation: a column (0, 0, 3) gives scale 3 and direction (0, 0, 1).
  for (int c = 0; c < 3; ++c) model[c] = world[c] / scale[c];
  model[3] = world[3];

  const MeshKind kind = renderer.mesh();
  // Shadows are gathered before culling: a ball just off screen still darkens the track in view.
  if (renderer.casts_blob_shadow()) casters.push_back({centre, 0.5f * std::max(scale.x, scale.z)});
  if (renderer.receives_blob_shadow() && !renderer.casts_blob_shadow() &&
      (kind == MeshKind::box || kind == MeshKind::rounded_box || kind == MeshKind::cylinder)) {
    const glm::mat3 turn(model);
    // Half extents of the upright box around the turned shape. A 2 x 1 x 4 box turned a quarter
    // about y gets (2, 0.5, 1).
    const glm::vec3 half = glm::abs(turn[0]) * scale.x * 0.5f + glm::abs(turn[1]) * scale.y * 0.5f +
                           glm::abs(turn[2]) * scale.z * 0.5f;
    receivers.push_back({centre - half, centre + half});
  }
  // Half the diagonal, so the sphere encloses the box at any rotation: scale (2, 1, 2) gives 1.5.
  const float radius = 0.5f * glm::length(scale);
  const float distance = glm::length(centre - eye);
  // Past the end of the fog nothing shows but sky.
  if (distance - radius > look.fog_end || !sphere_visible(planes, centre, radius)) return;

  // A rounded box starts as a plain one and is switched back below if its near side is close
  // enough: radius 2 at distance 31 gives 29, under the limit of 30.
  DrawItem item{.model = model,
                .scale = scale,
                .inner = glm::vec3(0.0f),
                .normal_scale = scale,
                .material = renderer.material(),
                .mesh = kind == MeshKind::rounded_box ? MeshKind::box : kind,
                .glossy = kind == MeshKind::sphere || kind == MeshKind::gem ||
                          renderer.material().pattern != SkinPattern::none,
                .distance = distance};
  // Far away the soft edge is smaller than a pixel; a plain box costs a tenth of the triangles, and a
  // software rasterizer pays per triangle.
  if (kind == MeshKind::rounded_box && distance - radius < k_rounded_detail_distance) {
    // Capped at half the shortest side, so opposite corners cannot overlap.
    const float r = std::clamp(renderer.corner_radius(), 0.0f, 0.5f * std::min({scale.x, scale.y, scale.z}));
    item.mesh = MeshKind::rounded_box;
    item.scale = glm::vec3(r);
    // Corner radius and inner extent add up to the half size: scale (4, 1, 2) with radius 0.2
    // gives (1.8, 0.3, 0.8).
    item.inner = glm::max(scale * 0.5f - r, glm::vec3(0.0f));
    item.normal_scale = glm::vec3(1.0f);
  }
  (item.material.alpha < 0.999f ? transparent : opaque).push_back(item);
}

// Corners go round the quad: `a` and `b` take the bottom edge of the atlas cell, `c` and `d` the
// top. Each edge has its own colour, which lets trails fade along their length.
void Renderer::Gl::sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                               const glm::vec4& uv, const glm::vec4& color_ab, const glm::vec4& color_cd) {
  // Once the array is full, further quads are dropped, so the kinds built last lose theirs first.
  // The ranges stay right because they are measured from the array.
  if (sprites.size() / 4 >= k_max_quads) return;
  sprites.push_back({a, {uv.x, uv.w}, color_ab});
  sprites.push_back({b, {uv.z, uv.w}, color_ab});
  sprites.push_back({c, {uv.z, uv.y}, color_cd});
  sprites.push_back({d, {uv.x, uv.y}, color_cd});
}

void Renderer::Gl::build_shadows() {
  const glm::vec4 uv = gl::cell_uv(gl::k_disc_cell);
  for (const auto& [centre, radius] : casters) {
    // With no receiver underneath, this value makes the height enormous and the caster is skipped
    // below.
    float top = -1e30f;
    for (const Box3& box : receivers)
      if (centre.x >= box.lo.x && centre.x <= box.hi.x && centre.z >= box.lo.z && centre.z <= box.hi.z &&
          box.hi.y <= centre.y + 0.05f)
        top = std::max(top, box.hi.y);
    const float height = centre.y - radius - top;
    if (height > 6.0f || height < -radius) continue;
    const float lift = std::max(height, 0.0f);
    // The shadow widens and pales with height. Radius 0.5 with a gap of 0.5 gives a half width of
    // about 0.79 and an alpha of about 0.57.
    const float half = radius * (1.45f + 0.25f * lift);
    const float alpha = 0.62f * (1.0f - lift / 6.0f);
    // Lifted slightly so the shadow does not fight the surface for depth.
    const float y = top + 0.02f;
    sprite_quad({centre.x - half, y, centre.z - half}, {centre.x + half, y, centre.z - half},
                {centre.x + half, y, centre.z + half}, {centre.x - half, y, centre.z + half}, uv,
                glm::vec4(0.02f, 0.03f, 0.12f, 1.0f) * alpha);
  }
}

void Renderer::Gl::build_puffs(const std::array<glm::vec4, 6>& planes) {
  puff_patches.clear();
  for (const CloudPuff* puff : puffs) {
    const glm::mat4 world = puff->game_object().world_matrix();
    // Tilted up at the far side by its half height, a patch looks as thick from above as the round cloud
    // it stands for.
    const glm::vec3 across = glm::vec3(world[0]) * 0.5f;
    const glm::vec3 along =
        glm::vec3(world[2]) * 0.5f + glm::vec3(0.0f, 0.5f * glm::length(glm::vec3(world[1])), 0.0f);
    const glm::vec3 centre(world[3]);
    const float radius = std::max(glm::length(across), glm::length(along));
    const float distance = glm::length(centre - eye);
    if (distance - radius > look.fog_end || !sphere_visible(planes, centre, radius)) continue;
    const CloudPuffSettings& s = puff->settings();
    // Two cloud shapes, each either way round, chosen by where the patch lies so it keeps its shape.
    const int variant = static_cast<int>(std::floor(centre.x * 0.37f + centre.z * 0.61f)) & 3;
    glm::vec4 uv = gl::cell_uv(variant < 2 ? gl::k_cloud_cell : gl::k_cloud_cell_2);
    if (variant % 2) std::swap(uv.x, uv.z);
    puff_patches.push_back({distance, centre, across, along, premultiplied(glm::vec4(s.color, s.alpha)), uv});
  }
  // Blended over one another, so the furthest go first.
  std::sort(puff_patches.begin(), puff_patches.end(),
            [](const PuffPatch& a, const PuffPatch& b) { return a.distance > b.distance; });
  for (const PuffPatch& p : puff_patches)
    sprite_quad(p.centre - p.across - p.along, p.centre + p.across - p.along, p.centre + p.across + p.along,
                p.centre - p.across + p.along, p.uv, p.color);
}

void Renderer::Gl::build_trails(double time) {
  const glm::vec4 uv = gl::cell_uv(gl::k_band_cell);
  for (const TrailRenderer* trail : trails) {
    const TrailRendererSettings& s = trail->settings();
    const size_t laid = trail->point_count();
    if (laid == 0 || s.lifetime <= 0.0f) continue;
    const size_t n = laid + 1;  // the live head at the object itself
    // Index `laid` stands for the object's present position with age 0, so the ribbon reaches the
    // object between laid points.
    const auto position = [&](size_t i) {
      return i < laid ? trail->point(i).position : trail->game_object().position() + s.offset;
    };
    const auto age = [&](size_t i) {
      return i < laid ? static_cast<float>(time - trail->point(i).time) : 0.0f;
    };
    glm::vec3 prev_left{0.0f}, prev_right{0.0f};
    glm::vec4 prev_color{0.0f};
    for (size_t i = 0; i < n; ++i) {
      const glm::vec3 p = position(i);
      // Uses the neighbours on both sides, or the one available at an end, so the ribbon bends
      // smoothly.
      const glm::vec3 tangent = position(std::min(i + 1, n - 1)) - position(i == 0 ? 0 : i - 1);
      // Perpendicular to both the path and the line to the eye, which turns the ribbon's flat side
      // to the camera.
      glm::vec3 side = glm::cross(tangent, eye - p);
      const float side_length = glm::length(side);
      if (side_length < 1e-6f) continue;
      // With the default settings, a point aged 0.225 s has share 0.5 and width 0.25.
      const float share = std::clamp(age(i) / s.lifetime, 0.0f, 1.0f);
      const float width = glm::mix(s.width, s.end_width, share);
      side *= 0.5f * width / side_length;
      const glm::vec4 color = premultiplied(glm::mix(s.start_color, s.end_color, share));
      // Old end first: `prev` is the older point.
      if (i > 0) sprite_quad(prev_left, prev_right, p + side, p - side, uv, prev_color, color);
      prev_left = p - side;
      prev_right = p + side;
      prev_color = color;
    }
  }
}

void Renderer::Gl::build_particles() {
  for (const ParticleSystem* system : particle_systems) {
    const ParticleSystemSettings& s = system->settings();
    const glm::vec4 uv = gl::cell_uv(s.shape == ParticleShape::piece   ? gl::k_piece_cell
                                     : s.shape == ParticleShape::spark ? gl::k_disc_cell
                                                                       : gl::k_solid_cell);
    for (const ParticleSystem::Particle& p : system->particles()) {
      const float share = p.age / p.lifetime;
      const float half = 0.5f * system->size_at(share);
      if (half <= 0.0f) continue;
      // Full strength for the first 70% of life, then a straight fade: share 0.85 gives 0.5.
      const float fade = std::clamp((1.0f - share) / 0.3f, 0.0f, 1.0f);
      // The fade scales all four channels, as premultiplied colour requires.
      glm::vec4 color = premultiplied(p.color) * fade;
      glm::vec3 r = cam_right * half, u = cam_up * half;
      if (s.shape == ParticleShape::spark) {
        color.a = 0.0f;  // adds light
      } else if (s.shape == ParticleShape::confetti) {
        // Paper turning in the air: spin in the screen plane and flatten as it flips.
        const float c = std::cos(p.spin), sn = std::sin(p.spin);
        const glm::vec3 a = cam_right * c + cam_up * sn, b = cam_up * c - cam_right * sn;
        r = a * half;
        // The height stays between a quarter and the whole, so a flipping piece does not vanish
        // edge-on.
        u = b * half * (0.25f + 0.75f * std::abs(std::cos(p.spin * 1.7f)));
      }
      sprite_quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, uv, color);
    }
  }
}

}  // namespace sky
