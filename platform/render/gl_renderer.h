#pragma once
// The inside of `Renderer`: its GL objects, what a frame collected, and the steps that collect and draw it.
// Internal to the renderer: only platform/render/*.cpp include it. Its parts live in:
//   renderer.cpp       the public Renderer, and the frame: collect, then draw, step by step
//   gl_resources.cpp   the programs, buffers and textures made once, and the multisampled scene target
//   scene_batches.cpp  the walk over the world, the mesh lists, and the sprite quads of shadows, cloud
//                      patches, trails and particles
//   sky_clouds.cpp     the cloud layer: its density texture, where it lies this frame, the rows it misses
//   ui_batches.cpp     the UI quads, their textures and their batches
// The pictures painted on the CPU have headers of their own: sprite_atlas.h and sky_clouds.h.
// It does not own the window or the UI draw list; it keeps pointers into the world only for the frame it
// collected.
#include <GLES3/gl3.h>

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/frame_stats.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"

namespace sky {

class CloudPuff;
class GameObject;
class ParticleSystem;
class TrailRenderer;
struct UiQuad;
struct UiTexture;

struct Renderer::Gl {
  // Quads share one index buffer of 16-bit indices, which bounds a pass to this many.
  static constexpr size_t k_max_quads = 16383;
  // Bands of the sky strip; the gradient is smooth enough at this count.
  static constexpr int k_sky_rows = 16;

  struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;  // premultiplied; zero alpha adds light
  };

  struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;  // straight alpha; the shader premultiplies
  };

  struct DrawItem {
    glm::mat4 model;  // rotation and translation only
    glm::vec3 scale;
    glm::vec3 inner;
    glm::vec3 normal_scale;
    Material material;
    MeshKind mesh;
    bool glossy;  // lit per pixel: balls, gems and anything wearing a pattern
    float distance;
  };

  struct Range {
    GLsizei first_quad = 0;
    GLsizei quads = 0;
  };

  struct IndexRange {
    GLsizei first = 0;
    GLsizei count = 0;
  };

  struct ShadowCaster {
    glm::vec3 centre;
    float radius;
  };

  struct Box3 {
    glm::vec3 lo;
    glm::vec3 hi;
  };

  struct PuffPatch {
    float distance;
    glm::vec3 centre, across, along;  // across and along: half the patch's width and depth
    glm::vec4 color;                  // premultiplied
    glm::vec4 uv;                     // the atlas cell, mirrored where u runs backwards
  };

  // How a UI quad is filled. A software rasterizer pays dearly for every texel it filters, so quads whose
  // texels are all one colour (the middles of nine-sliced panels) are drawn without their texture, and
  // quads shown texel for texel (text) are sampled without filtering.
  enum class UiFill { solid, exact, filtered };

  struct UiBatch {
    UiFill fill;
    GLuint texture;
    GLsizei first_quad;
    GLsizei quads;
  };

  struct UiTextureEntry {
    GLuint texture = 0;
    uint32_t version = 0;
    int width = 0;
    int height = 0;
    uint64_t last_used = 0;
    bool opaque = false;  // every texel's alpha is full
  };

  struct Locations {
    GLint view_proj, model, scale, inner, normal_scale, eye, to_light, light_color, ambient, fog_range;
    GLint base, pattern, emissive, pattern_scale, sky_top, sky_bottom, fog_color, inverse_view_proj, window;
    GLint rows, edge, cloud_plane, cloud_color;
  };

  struct Program {
    GLuint id = 0;
    Locations at{};
  };

  Window& window;
  RendererSettings settings;
  std::optional<FrameStats> stats;

  Program flat_program, sky_program, sky_clear_program, sprite_program, ui_program, ui_solid_program;
  Program stretch_program;
  GLuint linear_sampler = 0, nearest_sampler = 0;
  std::array<Program, 5> glossy_programs;  // by skin pattern

  GLuint mesh_vao = 0, mesh_vbo = 0, mesh_ibo = 0;
  std::array<IndexRange, k_mesh_kind_count> mesh_ranges{};
  GLuint quad_ibo = 0;
  GLuint sprite_vao = 0, sprite_vbo = 0;
  size_t sprite_capacity = 0;
  GLuint ui_vao = 0, ui_vbo = 0;
  size_t ui_capacity = 0;
  GLuint sky_vao = 0;
  GLuint atlas = 0, white = 0, clouds = 0;
  // The 3D scene's own target, multisampled or scaled; resolved into the window before the UI is drawn.
  // Multisampled, its colour is a renderbuffer that a blit resolves; scaled, a texture that a draw
  // stretches over the window, so that the stretch runs on every rasterizer thread.
  GLuint scene_fbo = 0, scene_color = 0, scene_texture = 0, scene_depth = 0;
  glm::ivec2 scene_size{0};
  GLsizei scene_samples = 0;
  float scene_scale = 1.0f;      // of the surface's width and height
  bool scaling_refused = false;  // the driver would not make a scaled target
  bool single_sampled = false;
  // The 3D scene's programs and textures, made by prepare_scene; until then its generated textures
  // paint on other threads.
  enum class SceneSetup { pending, ready, failed } scene_setup = SceneSetup::pending;
  std::future<std::vector<uint8_t>> atlas_pixels, cloud_density;
  std::string gpu;  // the driver's own name, beneath a browser's too
  // A rasterizer that runs on the CPU's threads (Mesa's llvmpipe and softpipe, SwiftShader).
  bool software = false;

  // --- what the last frame collected; a screenshot draws it again
  std::vector<MeshRenderer*> mesh_components;
  std::vector<const TrailRenderer*> trails;
  std::vector<const ParticleSystem*> particle_systems;
  std::vector<const CloudPuff*> puffs;
  std::vector<PuffPatch> puff_patches;
  const Camera* camera = nullptr;
  bool has_camera = false;
  CameraSettings look;
  glm::mat4 view_proj{1.0f};
  glm::mat4 inverse_view_proj{1.0f};
  glm::vec3 eye{0.0f}, cam_right{1, 0, 0}, cam_up{0, 1, 0};
  std::vector<DrawItem> opaque, transparent;
  std::vector<Box3> receivers;
  std::vector<ShadowCaster> casters;
  std::vector<SpriteVertex> sprites;
  Range shadows, puff_quads, trail_quads, particle_quads;
  glm::vec4 cloud_plane{0.0f};                   // height below the eye, 1 / tile size, texture offset
  std::array<bool, k_sky_rows> sky_row_clear{};  // no cloud reaches any corner of the row
  std::vector<UiVertex> ui_vertices;
  std::vector<UiBatch> ui_batches;
  glm::vec2 ui_window{1.0f};
  size_t ui_first = 0;  // the quads before it are hidden by a quad that covers the window

  const UiDrawList* ui = nullptr;
  std::unordered_map<uint64_t, UiTextureEntry> ui_textures;
  uint64_t frame_number = 0;
  size_t draw_calls = 0;
  size_t triangles = 0;
  bool unshown = false;  // the back buffer holds a drawn frame that is still to be shown

  Gl(Window& w, RendererSettings s);
  ~Gl();

  // --- gl_resources.cpp
  bool init(std::string& error);
  void make_samplers();
  void upload_meshes();
  void make_quad_arrays();
  // Makes the 3D scene's programs and textures the first time; false, with a warning, if that failed.
  bool prepare_scene();
  bool make_scene_resources(std::string& error);
  // Makes the scene's own target for a scene of `size` in a surface of `drawable`: multisampled at full
  // size (where the driver has it), single-sampled when scaled; false when drawing straight to the window.
  bool scene_target(glm::ivec2 size, glm::ivec2 drawable);
  bool scaled_target(glm::ivec2 size);
  void make_scene_target(glm::ivec2 size, GLsizei samples);
  void drop_scene_target();
  static Program make_program(const char* vs, const char* fs, std::string& error);

  // --- scene_batches.cpp
  void walk(GameObject& object);
  // The camera's view, the meshes it sees and the frame's sprite quads.
  void collect_scene(double time);
  void look_through_camera();
  void add_mesh(const MeshRenderer& renderer, const std::array<glm::vec4, 6>& planes);
  void build_shadows();
  void build_puffs(const std::array<glm::vec4, 6>& planes);
  void build_trails(double time);
  void build_particles();
  void sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& uv, const glm::vec4& color) {
    sprite_quad(a, b, c, d, uv, color, color);
  }
  // `color_ab` at the a-b edge, `color_cd` at the c-d edge.
  void sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& uv, const glm::vec4& color_ab, const glm::vec4& color_cd);

  // --- sky_clouds.cpp
  // Where the cloud layer lies under the eye this frame, and which sky rows it reaches.
  void place_cloud_layer(double time);
  void find_clear_sky_rows();

  // --- ui_batches.cpp
  // Finds the last UI quad that covers the window, which hides all drawn before it; true when there is one.
  bool find_ui_cover();
  bool covers_window(const UiQuad& quad);
  void build_ui();
  void add_ui_quad(const UiQuad& quad, bool one_to_one);
  void drop_unused_ui_textures();
  // The quad's texture made or brought up to date (the plain white one for a broken texture).
  GLuint ui_texture(const UiTexture& texture);

  // --- renderer.cpp
  void collect(World& world);
  void draw();
  // Shows the drawn frame (and with stats, finishes its GPU work and marks the frame's end).
  void present();
  void clear_target(bool own_target, glm::ivec2 size);
  void set_frame_uniforms();
  void draw_scenery();
  void draw_sky();
  void draw_shadows();
  void draw_glossy_and_transparent();
  void draw_effects();
  void resolve_scene(glm::ivec2 size, glm::ivec2 drawable);
  void stretch_scene();
  void draw_ui();
  void use_sprite_state();
  // Draws the items lit by one of the two mesh programs; `any` draws every item, switching as needed.
  void draw_meshes(const std::vector<DrawItem>& items, bool glossy, bool any);
  void draw_sprites(const Range& range);
};

}  // namespace sky
