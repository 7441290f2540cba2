#include "platform/render/renderer.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/background_work.h"
#include "base/log.h"
#include "base/plain_file.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/cloud_puff.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/meshes.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/draw_list.h"

namespace sky {
namespace {

// Quads share one index buffer of 16-bit indices, which bounds a pass to this many.
constexpr size_t k_max_quads = 16383;
// Bands of the sky strip; the gradient is smooth enough at this count.
constexpr int k_sky_rows = 16;
// Rounded boxes further than this are drawn as plain boxes.
constexpr float k_rounded_detail_distance = 30.0f;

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

struct PuffPatch {
  float distance;
  glm::vec3 centre, across, along;  // across and along: half the patch's width and depth
  glm::vec4 color;                  // premultiplied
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

// The one premultiplied colour every texel that `uv` reaches (with the filter's one-texel border)
// has, if they all have the same.
std::optional<glm::vec4> uniform_texels(const UiTexture& texture, const glm::vec4& uv) {
  const int x0 = std::clamp(static_cast<int>(std::floor(std::min(uv.x, uv.z) * texture.width)) - 1, 0,
                            texture.width - 1);
  const int x1 =
      std::clamp(static_cast<int>(std::ceil(std::max(uv.x, uv.z) * texture.width)), 1, texture.width);
  const int y0 = std::clamp(static_cast<int>(std::floor(std::min(uv.y, uv.w) * texture.height)) - 1, 0,
                            texture.height - 1);
  const int y1 =
      std::clamp(static_cast<int>(std::ceil(std::max(uv.y, uv.w) * texture.height)), 1, texture.height);
  const uint8_t* first = &texture.rgba[(static_cast<size_t>(y0) * texture.width + x0) * 4];
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (std::memcmp(&texture.rgba[(static_cast<size_t>(y) * texture.width + x) * 4], first, 4) != 0)
        return std::nullopt;
  return glm::vec4(first[0], first[1], first[2], first[3]) / 255.0f;
}

struct UiTextureEntry {
  GLuint texture = 0;
  uint32_t version = 0;
  int width = 0;
  int height = 0;
  uint64_t last_used = 0;
  bool opaque = false;  // every texel's alpha is full
};

// --- the sprite atlas: soft disc, shaded piece, soft band, solid paper, cloud

constexpr int k_atlas_width = 192;
constexpr int k_atlas_height = 128;
// Cells in atlas texels: x, y, width, height.
constexpr glm::ivec4 k_disc_cell{0, 0, 64, 64};
constexpr glm::ivec4 k_piece_cell{64, 0, 64, 64};
constexpr glm::ivec4 k_band_cell{0, 64, 64, 64};
constexpr glm::ivec4 k_solid_cell{64, 64, 64, 64};
constexpr glm::ivec4 k_cloud_cell{128, 0, 64, 64};
// The cloud layer's density, tiling in both directions.
constexpr int k_cloud_size = 256;
constexpr float k_cloud_tile = 150.0f;  // world units one tile covers

// Texture coordinates of a cell, pulled in by a texel so linear filtering never reads a neighbour.
glm::vec4 cell_uv(const glm::ivec4& cell) {
  const glm::vec2 s(1.0f / k_atlas_width, 1.0f / k_atlas_height);
  return {(cell.x + 1) * s.x, (cell.y + 1) * s.y, (cell.x + cell.z - 1) * s.x, (cell.y + cell.w - 1) * s.y};
}

float hash01(int x, int y, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise on a lattice that repeats every `period` cells, so the texture tiles without a seam.
float value_noise(float x, float y, int period, uint32_t seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const auto at = [&](int cx, int cy) {
    return hash01(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), sx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), sx),
                  sy);
}

std::vector<uint8_t> build_clouds() {
  std::vector<uint8_t> density(static_cast<size_t>(k_cloud_size) * k_cloud_size);
  for (int y = 0; y < k_cloud_size; ++y)
    for (int x = 0; x < k_cloud_size; ++x) {
      float sum = 0, amplitude = 0.5f, total = 0;
      int period = 6;
      for (int octave = 0; octave < 5; ++octave) {
        const float scale = static_cast<float>(period) / k_cloud_size;
        sum += amplitude * value_noise(x * scale, y * scale, period, 23 + octave);
        total += amplitude;
        amplitude *= 0.5f;
        period *= 2;
      }
      density[static_cast<size_t>(y) * k_cloud_size + x] =
          static_cast<uint8_t>(std::lround(sum / total * 255));
    }
  return density;
}

std::vector<uint8_t> build_atlas() {
  std::vector<uint8_t> rgba(k_atlas_width * k_atlas_height * 4, 0);
  const auto put = [&](int x, int y, glm::vec3 rgb, float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    uint8_t* p = &rgba[(static_cast<size_t>(y) * k_atlas_width + x) * 4];
    for (int i = 0; i < 3; ++i)
      p[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * alpha * 255));
    p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
  };
  const auto each = [&](const glm::ivec4& cell, auto&& shade) {
    for (int y = 0; y < cell.w; ++y)
      for (int x = 0; x < cell.z; ++x) {
        // -1..1 across the cell, y up.
        const glm::vec2 p((x + 0.5f) / cell.z * 2 - 1, 1 - (y + 0.5f) / cell.w * 2);
        shade(cell.x + x, cell.y + y, p);
      }
  };

  // Soft disc: blob shadows and glowing sparks.
  each(k_disc_cell, [&](int x, int y, glm::vec2 p) {
    const float r2 = glm::dot(p, p);
    const float a = r2 >= 1 ? 0.0f : (1 - r2) * (1 - r2);
    put(x, y, glm::vec3(1), a);
  });
  // A little shaded ball: burst pieces read as solid bits of the ball.
  each(k_piece_cell, [&](int x, int y, glm::vec2 p) {
    const float r2 = glm::dot(p, p);
    const float edge = 1 - glm::smoothstep(0.82f, 1.0f, std::sqrt(r2));
    const glm::vec3 n(p.x, p.y, std::sqrt(std::max(0.0f, 1 - r2)));
    const float lit =
        0.55f + 0.5f * std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f))));
    const float highlight =
        std::pow(std::max(0.0f, glm::dot(n, glm::normalize(glm::vec3(-0.3f, 0.45f, 0.85f)))), 24.0f);
    put(x, y, glm::vec3(lit + highlight * 0.6f), edge);
  });
  // Across a trail: full in the middle, soft at both edges.
  each(k_band_cell, [&](int x, int y, glm::vec2 p) {
    put(x, y, glm::vec3(1), glm::smoothstep(0.0f, 0.6f, 1 - std::abs(p.x)));
  });
  each(k_solid_cell, [&](int x, int y, glm::vec2) { put(x, y, glm::vec3(1), 1.0f); });
  // A cloud patch: a full middle that thins out towards the rim, a touch brighter towards the far side.
  each(k_cloud_cell, [&](int x, int y, glm::vec2 p) {
    const float r = glm::length(p);
    put(x, y, glm::vec3(0.9f + 0.1f * p.y), 1.0f - glm::smoothstep(0.6f, 1.0f, r));
  });
  return rgba;
}

// Frustum planes (a, b, c, d with the normal pointing inwards) of a view-projection matrix.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  std::array<glm::vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  return planes;
}

bool sphere_visible(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

struct Box3 {
  glm::vec3 lo;
  glm::vec3 hi;
};

void set_uniform(GLint location, const glm::vec3& v) {
  glUniform3fv(location, 1, glm::value_ptr(v));
}
void set_uniform(GLint location, const glm::vec4& v) {
  glUniform4fv(location, 1, glm::value_ptr(v));
}
void set_uniform(GLint location, const glm::mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

glm::vec4 premultiplied(const glm::vec4& c) {
  return {glm::vec3(c) * c.a, c.a};
}

struct Locations {
  GLint view_proj, model, scale, inner, normal_scale, eye, to_light, light_color, ambient, fog_range;
  GLint base, pattern, emissive, pattern_scale, sky_top, sky_bottom, fog_color, inverse_view_proj, window;
  GLint rows, edge, cloud_plane, cloud_color;
};

struct Program {
  GLuint id = 0;
  Locations at{};
};

}  // namespace

struct Renderer::Gl {
  Window& window;
  RendererSettings settings;
  std::optional<FrameStats> stats;

  Program flat_program, sky_program, sky_clear_program, sprite_program, ui_program, ui_solid_program;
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
  // The multisampled target of the 3D scene; resolved into the window before the UI is drawn.
  GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
  glm::ivec2 scene_size{0};
  bool single_sampled = false;
  // The 3D scene's programs and textures, made by prepare_scene; until then its generated textures
  // paint on other threads.
  enum class SceneSetup { pending, ready, failed } scene_setup = SceneSetup::pending;
  std::future<std::vector<uint8_t>> atlas_pixels, cloud_density;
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

  Gl(Window& w, RendererSettings s) : window(w), settings(s) {
    if (settings.stats) stats.emplace();
    opaque.reserve(1024);
    transparent.reserve(256);
    receivers.reserve(1024);
    casters.reserve(16);
    sprites.reserve(8192);
    ui_vertices.reserve(4096);
    ui_batches.reserve(256);
    mesh_components.reserve(1024);
    trails.reserve(16);
    particle_systems.reserve(64);
    puffs.reserve(64);
    puff_patches.reserve(64);
    ui_textures.reserve(256);
  }
  ~Gl();

  bool init(std::string& error);
  // Makes the 3D scene's programs and textures the first time; false, with a warning, if that failed.
  bool prepare_scene();
  bool make_scene_resources(std::string& error);
  void collect(World& world);
  void walk(GameObject& object);
  void add_mesh(const MeshRenderer& renderer, const std::array<glm::vec4, 6>& planes);
  void build_shadows();
  void build_puffs(const std::array<glm::vec4, 6>& planes);
  void build_trails(double time);
  void build_particles();
  void build_ui();
  bool covers_window(const UiQuad& quad);
  void find_clear_sky_rows();
  void sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& uv, const glm::vec4& color) {
    sprite_quad(a, b, c, d, uv, color, color);
  }
  // `color_ab` at the a-b edge, `color_cd` at the c-d edge.
  void sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& uv, const glm::vec4& color_ab, const glm::vec4& color_cd);
  void draw();
  // Makes the multisampled scene target match the surface; false when drawing straight to the window.
  bool scene_target(glm::ivec2 size);
  void drop_scene_target();
  // Draws the items lit by one of the two mesh programs; `any` draws every item, switching as needed.
  void draw_meshes(const std::vector<DrawItem>& items, bool glossy, bool any);
  void draw_sprites(const Range& range);
  GLuint ui_texture(const UiTexture& texture);
};

// --- setup

namespace {

Program make_program(const char* vs, const char* fs, std::string& error) {
  Program p;
  p.id = gl::link_program(vs, fs, error);
  if (!p.id) return p;
  const auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  p.at = {at("u_view_proj"),   at("u_model"),         at("u_scale"),
          at("u_inner"),       at("u_normal_scale"),  at("u_eye"),
          at("u_to_light"),    at("u_light_color"),   at("u_ambient"),
          at("u_fog_range"),   at("u_base"),          at("u_pattern"),
          at("u_emissive"),    at("u_pattern_scale"), at("u_sky_top"),
          at("u_sky_bottom"),  at("u_fog_color"),     at("u_inverse_view_proj"),
          at("u_window"),      at("u_rows"),          at("u_edge"),
          at("u_cloud_plane"), at("u_cloud_color")};
  glUseProgram(p.id);
  const GLint sampler = glGetUniformLocation(p.id, "u_atlas");
  if (sampler >= 0) glUniform1i(sampler, 0);
  const GLint texture = glGetUniformLocation(p.id, "u_texture");
  if (texture >= 0) glUniform1i(texture, 0);
  return p;
}

GLuint make_texture(int width, int height, const uint8_t* rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return texture;
}

}  // namespace

bool Renderer::Gl::init(std::string& error) {
  const std::string gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software = gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos ||
             gpu.find("SwiftShader") != std::string::npos;
  atlas_pixels = std::async(background_launch(), build_atlas);
  cloud_density = std::async(background_launch(), build_clouds);
  ui_program = make_program(gl::k_ui_vertex, gl::k_ui_fragment, error);
  if (!ui_program.id) return false;
  ui_solid_program = make_program(gl::k_ui_vertex, gl::k_ui_solid_fragment, error);
  if (!ui_solid_program.id) return false;
  for (auto [sampler, filter] :
       {std::pair{&linear_sampler, GL_LINEAR}, std::pair{&nearest_sampler, GL_NEAREST}}) {
    glGenSamplers(1, sampler);
    glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Every generated mesh in one vertex and one index buffer, indices already offset to their vertices.
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  for (int kind = 0; kind < k_mesh_kind_count; ++kind) {
    const MeshData mesh = build_mesh(static_cast<MeshKind>(kind));
    const auto base = static_cast<uint16_t>(vertices.size());
    mesh_ranges[kind] = {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(mesh.indices.size())};
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint16_t i : mesh.indices) indices.push_back(static_cast<uint16_t>(base + i));
  }
  glGenVertexArrays(1, &mesh_vao);
  glBindVertexArray(mesh_vao);
  glGenBuffers(1, &mesh_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &mesh_ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, corner)));

  std::vector<uint16_t> quad_indices;
  quad_indices.reserve(k_max_quads * 6);
  for (size_t q = 0; q < k_max_quads; ++q) {
    const auto v = static_cast<uint16_t>(q * 4);
    quad_indices.insert(quad_indices.end(), {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), v,
                                             static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)});
  }
  glGenBuffers(1, &quad_ibo);

  glGenVertexArrays(1, &sprite_vao);
  glBindVertexArray(sprite_vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_indices.size() * sizeof(uint16_t)),
               quad_indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &sprite_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo);
  const auto sprite_stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sprite_stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sprite_stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sprite_stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

  glGenVertexArrays(1, &ui_vao);
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
  glGenBuffers(1, &ui_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  const auto ui_stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ui_stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ui_stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ui_stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));

  glGenVertexArrays(1, &sky_vao);
  glBindVertexArray(0);

  const std::array<uint8_t, 4> white_pixel{255, 255, 255, 255};
  white = make_texture(1, 1, white_pixel.data());

  glFrontFace(GL_CW);  // the mirrored view basis (see Camera::view) turns outward faces clockwise
  glCullFace(GL_BACK);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

bool Renderer::Gl::prepare_scene() {
  if (scene_setup == SceneSetup::pending) {
    std::string error;
    scene_setup = make_scene_resources(error) ? SceneSetup::ready : SceneSetup::failed;
    if (scene_setup == SceneSetup::failed) log_warning("renderer: " + error + "; the 3D scene is not drawn");
  }
  return scene_setup == SceneSetup::ready;
}

bool Renderer::Gl::make_scene_resources(std::string& error) {
  flat_program = make_program(gl::k_flat_vertex, gl::k_flat_fragment, error);
  if (!flat_program.id) return false;
  for (size_t pattern = 0; pattern < glossy_programs.size(); ++pattern) {
    const std::string fragment =
        "#version 300 es\n#define PATTERN " + std::to_string(pattern) + "\n" + gl::k_glossy_fragment;
    glossy_programs[pattern] = make_program(gl::k_glossy_vertex, fragment.c_str(), error);
    if (!glossy_programs[pattern].id) return false;
  }
  sky_program = make_program(gl::k_sky_vertex, gl::k_sky_fragment, error);
  if (!sky_program.id) return false;
  sky_clear_program = make_program(gl::k_sky_vertex, gl::k_sky_clear_fragment, error);
  if (!sky_clear_program.id) return false;
  sprite_program = make_program(gl::k_sprite_vertex, gl::k_sprite_fragment, error);
  if (!sprite_program.id) return false;

  atlas = make_texture(k_atlas_width, k_atlas_height, atlas_pixels.get().data());
  glGenTextures(1, &clouds);
  glBindTexture(GL_TEXTURE_2D, clouds);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, k_cloud_size, k_cloud_size, 0, GL_RED, GL_UNSIGNED_BYTE,
               cloud_density.get().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the 3D scene";
    return false;
  }
  return true;
}

Renderer::Gl::~Gl() {
  for (auto& [id, entry] : ui_textures) glDeleteTextures(1, &entry.texture);
  const std::array<GLuint, 3> textures{atlas, white, clouds};
  glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  const std::array<GLuint, 5> buffers{mesh_vbo, mesh_ibo, quad_ibo, sprite_vbo, ui_vbo};
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  const std::array<GLuint, 4> arrays{mesh_vao, sprite_vao, ui_vao, sky_vao};
  glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
  drop_scene_target();
  for (const Program* p :
       {&flat_program, &sky_program, &sky_clear_program, &sprite_program, &ui_program, &ui_solid_program})
    glDeleteProgram(p->id);
  const std::array<GLuint, 2> samplers{linear_sampler, nearest_sampler};
  glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
  for (const Program& p : glossy_programs) glDeleteProgram(p.id);
}

// --- collecting a frame

void Renderer::Gl::walk(GameObject& object) {
  if (!object.active_in_hierarchy()) return;
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->is_active_and_enabled()) continue;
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

void Renderer::Gl::add_mesh(const MeshRenderer& renderer, const std::array<glm::vec4, 6>& planes) {
  const glm::mat4 world = renderer.game_object().world_matrix();
  const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                        glm::length(glm::vec3(world[2])));
  if (std::min({scale.x, scale.y, scale.z}) < 1e-6f) return;
  const glm::vec3 centre(world[3]);
  glm::mat4 model(1.0f);
  for (int c = 0; c < 3; ++c) model[c] = world[c] / scale[c];
  model[3] = world[3];

  const MeshKind kind = renderer.mesh();
  // Shadows are gathered before culling: a ball just off screen still darkens the track in view.
  if (renderer.casts_blob_shadow()) casters.push_back({centre, 0.5f * std::max(scale.x, scale.z)});
  if (renderer.receives_blob_shadow() && !renderer.casts_blob_shadow() &&
      (kind == MeshKind::box || kind == MeshKind::rounded_box || kind == MeshKind::cylinder)) {
    const glm::mat3 turn(model);
    const glm::vec3 half = glm::abs(turn[0]) * scale.x * 0.5f + glm::abs(turn[1]) * scale.y * 0.5f +
                           glm::abs(turn[2]) * scale.z * 0.5f;
    receivers.push_back({centre - half, centre + half});
  }
  const float radius = 0.5f * glm::length(scale);
  const float distance = glm::length(centre - eye);
  // Past the end of the fog nothing shows but sky.
  if (distance - radius > look.fog_end || !sphere_visible(planes, centre, radius)) return;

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
    const float r = std::clamp(renderer.corner_radius(), 0.0f, 0.5f * std::min({scale.x, scale.y, scale.z}));
    item.mesh = MeshKind::rounded_box;
    item.scale = glm::vec3(r);
    item.inner = glm::max(scale * 0.5f - r, glm::vec3(0.0f));
    item.normal_scale = glm::vec3(1.0f);
  }
  (item.material.alpha < 0.999f ? transparent : opaque).push_back(item);
}

void Renderer::Gl::sprite_quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                               const glm::vec4& uv, const glm::vec4& color_ab, const glm::vec4& color_cd) {
  if (sprites.size() / 4 >= k_max_quads) return;
  sprites.push_back({a, {uv.x, uv.w}, color_ab});
  sprites.push_back({b, {uv.z, uv.w}, color_ab});
  sprites.push_back({c, {uv.z, uv.y}, color_cd});
  sprites.push_back({d, {uv.x, uv.y}, color_cd});
}

void Renderer::Gl::build_shadows() {
  const glm::vec4 uv = cell_uv(k_disc_cell);
  for (const auto& [centre, radius] : casters) {
    float top = -1e30f;
    for (const Box3& box : receivers)
      if (centre.x >= box.lo.x && centre.x <= box.hi.x && centre.z >= box.lo.z && centre.z <= box.hi.z &&
          box.hi.y <= centre.y + 0.05f)
        top = std::max(top, box.hi.y);
    const float height = centre.y - radius - top;
    if (height > 6.0f || height < -radius) continue;
    const float lift = std::max(height, 0.0f);
    const float half = radius * (1.45f + 0.25f * lift);
    const float alpha = 0.62f * (1.0f - lift / 6.0f);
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
    puff_patches.push_back({distance, centre, across, along, premultiplied(glm::vec4(s.color, s.alpha))});
  }
  // Blended over one another, so the furthest go first.
  std::sort(puff_patches.begin(), puff_patches.end(),
            [](const PuffPatch& a, const PuffPatch& b) { return a.distance > b.distance; });
  const glm::vec4 uv = cell_uv(k_cloud_cell);
  for (const PuffPatch& p : puff_patches)
    sprite_quad(p.centre - p.across - p.along, p.centre + p.across - p.along, p.centre + p.across + p.along,
                p.centre - p.across + p.along, uv, p.color);
}

void Renderer::Gl::build_trails(double time) {
  const glm::vec4 uv = cell_uv(k_band_cell);
  for (const TrailRenderer* trail : trails) {
    const TrailRendererSettings& s = trail->settings();
    const size_t laid = trail->point_count();
    if (laid == 0 || s.lifetime <= 0.0f) continue;
    const size_t n = laid + 1;  // the live head at the object itself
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
      const glm::vec3 tangent = position(std::min(i + 1, n - 1)) - position(i == 0 ? 0 : i - 1);
      glm::vec3 side = glm::cross(tangent, eye - p);
      const float side_length = glm::length(side);
      if (side_length < 1e-6f) continue;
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
    const glm::vec4 uv = cell_uv(s.shape == ParticleShape::piece   ? k_piece_cell
                                 : s.shape == ParticleShape::spark ? k_disc_cell
                                                                   : k_solid_cell);
    for (const ParticleSystem::Particle& p : system->particles()) {
      const float share = p.age / p.lifetime;
      const float half = 0.5f * system->size_at(share);
      if (half <= 0.0f) continue;
      const float fade = std::clamp((1.0f - share) / 0.3f, 0.0f, 1.0f);
      glm::vec4 color = premultiplied(p.color) * fade;
      glm::vec3 r = cam_right * half, u = cam_up * half;
      if (s.shape == ParticleShape::spark) {
        color.a = 0.0f;  // adds light
      } else if (s.shape == ParticleShape::confetti) {
        // Paper turning in the air: spin in the screen plane and flatten as it flips.
        const float c = std::cos(p.spin), sn = std::sin(p.spin);
        const glm::vec3 a = cam_right * c + cam_up * sn, b = cam_up * c - cam_right * sn;
        r = a * half;
        u = b * half * (0.25f + 0.75f * std::abs(std::cos(p.spin * 1.7f)));
      }
      sprite_quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, uv, color);
    }
  }
}

GLuint Renderer::Gl::ui_texture(const UiTexture& texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      texture.rgba.size() < static_cast<size_t>(texture.width) * texture.height * 4)
    return white;
  auto [it, fresh] = ui_textures.try_emplace(texture.id);
  UiTextureEntry& entry = it->second;
  if (fresh || entry.version != texture.version || entry.width != texture.width ||
      entry.height != texture.height) {
    if (!entry.texture) {
      glGenTextures(1, &entry.texture);
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      glBindTexture(GL_TEXTURE_2D, entry.texture);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (entry.width == texture.width && entry.height == texture.height && !fresh)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture.rgba.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture.rgba.data());
    entry.version = texture.version;
    entry.width = texture.width;
    entry.height = texture.height;
    entry.opaque = true;
    for (size_t i = 3; i < texture.rgba.size() && entry.opaque; i += 4) entry.opaque = texture.rgba[i] == 255;
  }
  entry.last_used = frame_number;
  return entry.texture;
}

void Renderer::Gl::build_ui() {
  ui_vertices.clear();
  ui_batches.clear();
  const bool one_to_one = window.size() == window.drawable_size();
  if (ui) {
    for (size_t i = ui_first; i < ui->quads.size(); ++i) {
      const UiQuad& q = ui->quads[i];
      if (ui_vertices.size() / 4 >= k_max_quads) break;
      UiFill fill = UiFill::solid;
      GLuint texture = 0;
      glm::vec4 color = q.color;
      if (q.texture) {
        if (const std::optional<glm::vec4> texel = uniform_texels(*q.texture, q.uv)) {
          // Texture times colour, folded into one straight-alpha colour.
          color = texel->a > 0.0f
                      ? glm::vec4(glm::vec3(*texel) / texel->a * glm::vec3(q.color), texel->a * q.color.a)
                      : glm::vec4(0.0f);
        } else {
          texture = ui_texture(*q.texture);
          const glm::vec2 texels(std::abs(q.uv.z - q.uv.x) * q.texture->width,
                                 std::abs(q.uv.w - q.uv.y) * q.texture->height);
          const bool aligned = one_to_one && q.rotation_degrees == 0.0f && q.rect.x == std::floor(q.rect.x) &&
                               q.rect.y == std::floor(q.rect.y) && std::abs(texels.x - q.rect.z) < 0.01f &&
                               std::abs(texels.y - q.rect.w) < 0.01f;
          fill = aligned ? UiFill::exact : UiFill::filtered;
        }
      }
      const glm::vec2 centre(q.rect.x + q.rect.z * 0.5f, q.rect.y + q.rect.w * 0.5f);
      const glm::vec2 half(q.rect.z * 0.5f, q.rect.w * 0.5f);
      const float turn = glm::radians(q.rotation_degrees);
      const glm::vec2 ax(std::cos(turn), std::sin(turn)), ay(-ax.y, ax.x);  // y down: clockwise on screen
      const auto corner = [&](float sx, float sy) {
        return centre + ax * (half.x * sx) + ay * (half.y * sy);
      };
      ui_vertices.push_back({corner(-1, -1), {q.uv.x, q.uv.y}, color});
      ui_vertices.push_back({corner(1, -1), {q.uv.z, q.uv.y}, color});
      ui_vertices.push_back({corner(1, 1), {q.uv.z, q.uv.w}, color});
      ui_vertices.push_back({corner(-1, 1), {q.uv.x, q.uv.w}, color});
      const auto index = static_cast<GLsizei>(ui_vertices.size() / 4 - 1);
      if (!ui_batches.empty() && ui_batches.back().fill == fill && ui_batches.back().texture == texture)
        ++ui_batches.back().quads;
      else
        ui_batches.push_back({fill, texture, index, 1});
    }
  }
  // Textures the UI stopped using (a removed label) go after a few seconds unseen.
  constexpr uint64_t k_unused_frames = 600;
  if (frame_number % k_unused_frames == 0)
    std::erase_if(ui_textures, [&](auto& pair) {
      if (frame_number - pair.second.last_used < k_unused_frames) return false;
      glDeleteTextures(1, &pair.second.texture);
      return true;
    });
}

// The sky vertex shader's cloud cover at each corner of the rows, worked out the same way: a row whose
// corners all meet the layer beyond where it has faded out (or that sees no layer at all) shows no cloud.
// The cut-off keeps a margin past the shader's fade, so rounding never takes a faint cloud away.
void Renderer::Gl::find_clear_sky_rows() {
  constexpr float k_faded_out = 260.0f;  // the shader's cover is zero from 240 on
  std::array<bool, k_sky_rows + 1> edge_clear{};
  for (int edge = 0; edge <= k_sky_rows; ++edge) {
    bool clear = true;
    if (look.clouds)
      for (float x : {-1.0f, 1.0f}) {
        const glm::vec4 far_point =
            inverse_view_proj * glm::vec4(x, edge * 2.0f / k_sky_rows - 1.0f, 1.0f, 1.0f);
        const glm::vec3 ray = glm::normalize(glm::vec3(far_point) / far_point.w - eye);
        clear = clear && cloud_plane.x / std::min(ray.y, -1e-4f) > k_faded_out;
      }
    edge_clear[static_cast<size_t>(edge)] = clear;
  }
  for (int row = 0; row < k_sky_rows; ++row)
    sky_row_clear[static_cast<size_t>(row)] =
        edge_clear[static_cast<size_t>(row)] && edge_clear[static_cast<size_t>(row) + 1];
}

// Full opacity over every pixel of the window: nothing drawn before the quad shows through it.
bool Renderer::Gl::covers_window(const UiQuad& q) {
  if (q.rotation_degrees != 0.0f || q.color.a < 1.0f || q.rect.x > 0.0f || q.rect.y > 0.0f ||
      q.rect.x + q.rect.z < ui_window.x || q.rect.y + q.rect.w < ui_window.y)
    return false;
  if (!q.texture) return true;
  ui_texture(*q.texture);
  const auto it = ui_textures.find(q.texture->id);
  return it != ui_textures.end() && it->second.opaque;
}

void Renderer::Gl::collect(World& world) {
  ++frame_number;
  mesh_components.clear();
  trails.clear();
  particle_systems.clear();
  puffs.clear();
  opaque.clear();
  transparent.clear();
  receivers.clear();
  casters.clear();
  sprites.clear();
  camera = nullptr;
  for (GameObject* root : world.roots()) walk(*root);

  // A screen that covers the whole window (the loading screen, a full-screen ad, a fade at its height)
  // hides the 3D scene and the UI beneath it: none of that is drawn.
  ui_window = glm::vec2(glm::max(window.size(), glm::ivec2(1)));
  ui_first = 0;
  bool covered = false;
  for (size_t i = ui ? ui->quads.size() : 0; i-- > 0 && !covered;)
    if (covers_window(ui->quads[i])) {
      ui_first = i;
      covered = true;
    }
  has_camera = camera != nullptr && !covered;
  if (has_camera) {
    const glm::vec2 drawable(glm::max(window.drawable_size(), glm::ivec2(1)));
    look = camera->settings();
    const glm::mat4 view = camera->view();
    view_proj = camera->projection(drawable.x / drawable.y) * view;
    inverse_view_proj = glm::inverse(view_proj);
    const glm::mat4 camera_world = glm::inverse(view);
    eye = glm::vec3(camera_world[3]);
    // The view is mirrored (see Camera::view), so screen right is the object's +x.
    cam_right = glm::normalize(glm::vec3(view[0][0], view[1][0], view[2][0]));
    cam_up = glm::normalize(glm::vec3(view[0][1], view[1][1], view[2][1]));

    const std::array<glm::vec4, 6> planes = frustum_planes(view_proj);
    for (const MeshRenderer* mesh : mesh_components) add_mesh(*mesh, planes);
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

    const auto mark = [&](Range& range, auto&& build) {
      range.first_quad = static_cast<GLsizei>(sprites.size() / 4);
      build();
      range.quads = static_cast<GLsizei>(sprites.size() / 4) - range.first_quad;
    };
    // The cloud layer drifts slowly on its own as well as streaming past with the camera.
    const glm::vec2 drift(static_cast<float>(std::fmod(world.time() * 0.004, 1.0)), 0.0f);
    cloud_plane = glm::vec4(look.cloud_height - eye.y, 1.0f / k_cloud_tile,
                            glm::fract(glm::vec2(eye.x, eye.z) / k_cloud_tile) + drift);
    find_clear_sky_rows();
    mark(shadows, [&] { build_shadows(); });
    mark(puff_quads, [&] { build_puffs(planes); });
    mark(trail_quads, [&] { build_trails(world.time()); });
    mark(particle_quads, [&] { build_particles(); });
  }
  build_ui();
}

// --- drawing

void Renderer::Gl::draw_meshes(const std::vector<DrawItem>& items, bool glossy, bool any) {
  const Program* current = nullptr;
  for (const DrawItem& item : items) {
    if (!any && item.glossy != glossy) continue;
    const Program* wanted =
        item.glossy ? &glossy_programs[static_cast<size_t>(item.material.pattern) % glossy_programs.size()]
                    : &flat_program;
    if (wanted != current) {
      current = wanted;
      glUseProgram(current->id);
    }
    const Locations& at = current->at;
    const Material& m = item.material;
    set_uniform(at.model, item.model);
    set_uniform(at.scale, item.scale);
    set_uniform(at.inner, item.inner);
    set_uniform(at.normal_scale, item.normal_scale);
    set_uniform(at.base, glm::vec4(m.base_color, m.alpha));
    set_uniform(at.pattern, glm::vec4(m.pattern_color, static_cast<float>(m.pattern)));
    set_uniform(at.emissive, glm::vec4(m.emissive, std::clamp(m.glossiness, 0.0f, 1.0f)));
    glUniform1f(at.pattern_scale, m.pattern_scale);
    set_uniform(at.edge, m.edge_color);
    const IndexRange& r = mesh_ranges[static_cast<size_t>(item.mesh)];
    glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint16_t)));
    ++draw_calls;
  }
}

void Renderer::Gl::draw_sprites(const Range& range) {
  if (range.quads == 0) return;
  glDrawElements(GL_TRIANGLES, range.quads * 6, GL_UNSIGNED_SHORT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(range.first_quad) * 6 * sizeof(uint16_t)));
  ++draw_calls;
}

void Renderer::Gl::drop_scene_target() {
  if (scene_fbo) glDeleteFramebuffers(1, &scene_fbo);
  const std::array<GLuint, 2> buffers{scene_color, scene_depth};
  glDeleteRenderbuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  scene_fbo = scene_color = scene_depth = 0;
  scene_size = glm::ivec2(0);
}

bool Renderer::Gl::scene_target(glm::ivec2 size) {
  if (window.multisample() == Multisample::off || single_sampled || size.x <= 0 || size.y <= 0) return false;
  if (scene_fbo && scene_size == size) return true;
  drop_scene_target();
  if (window.multisample() == Multisample::automatic && software) {
    log_debug("renderer: a software rasterizer; one sample a pixel, silhouettes smoothed in the shader");
    single_sampled = true;
    return false;
  }
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // A resolving blit wants the same format on both sides, so the target copies the surface's alpha.
  GLint alpha_bits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                        &alpha_bits);
  const GLsizei samples = std::min<GLint>(4, max_samples);
  if (samples >= 2) {
    glGenRenderbuffers(1, &scene_color);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alpha_bits > 0 ? GL_RGBA8 : GL_RGB8, size.x,
                                     size.y);
    glGenRenderbuffers(1, &scene_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, size.x, size.y);
    glGenFramebuffers(1, &scene_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth);
  }
  if (samples < 2 || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      glGetError() != GL_NO_ERROR) {
    log_warning("renderer: no multisampled target here; drawing without multisampling");
    single_sampled = true;
    drop_scene_target();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  log_debug("renderer: the 3D scene is drawn with " + std::to_string(samples) + "x multisampling");
  scene_size = size;
  return true;
}

void Renderer::Gl::draw() {
  draw_calls = 0;
  const glm::ivec2 drawable = window.drawable_size();
  const bool multisampled = has_camera && scene_target(drawable);
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? scene_fbo : 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDepthMask(GL_TRUE);
  glClearColor(0.08f, 0.1f, 0.18f, 1.0f);
  // With a camera the sky covers every pixel, so only depth needs clearing.
  glClear(has_camera ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (has_camera) {
    const glm::vec3 to_light = -glm::normalize(look.light_direction);
    const glm::vec2 fog_range(look.fog_start, std::max(look.fog_end, look.fog_start + 0.01f));
    const auto frame_uniforms = [&](const Program& p) {
      glUseProgram(p.id);
      set_uniform(p.at.view_proj, view_proj);
      set_uniform(p.at.inverse_view_proj, inverse_view_proj);
      set_uniform(p.at.eye, eye);
      set_uniform(p.at.to_light, to_light);
      set_uniform(p.at.light_color, look.light_color);
      set_uniform(p.at.ambient, look.ambient);
      glUniform2f(p.at.fog_range, fog_range.x, fog_range.y);
      set_uniform(p.at.sky_top, look.sky_top);
      set_uniform(p.at.sky_bottom, look.sky_bottom);
      set_uniform(p.at.fog_color, look.fog_color);
    };
    for (const Program* p : {&flat_program, &sky_program, &sky_clear_program, &sprite_program})
      frame_uniforms(*p);
    for (const Program& p : glossy_programs) frame_uniforms(p);

    // Flat opaque meshes first, so the sky behind them and the sprites over them are mostly rejected by
    // depth. The glossy ones (balls, gems) come after the sky and the shadows: their silhouettes fade out
    // over a pixel and blend with what is already there.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(mesh_vao);
    draw_meshes(opaque, false, false);

    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(sky_vao);
    for (const Program* p : {&sky_program, &sky_clear_program}) {
      glUseProgram(p->id);
      glUniform1f(p->at.rows, static_cast<float>(k_sky_rows));
      set_uniform(p->at.cloud_plane, cloud_plane);
      set_uniform(p->at.cloud_color, glm::vec4(look.cloud_color, look.clouds ? 1.0f : 0.0f));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds);
    // Runs of rows, each with the cloud program or, where no cloud reaches, the plain gradient.
    for (int row = 0; row < k_sky_rows;) {
      const bool clear = sky_row_clear[static_cast<size_t>(row)];
      int end = row + 1;
      while (end < k_sky_rows && sky_row_clear[static_cast<size_t>(end)] == clear) ++end;
      glUseProgram(clear ? sky_clear_program.id : sky_program.id);
      glDrawArrays(GL_TRIANGLE_STRIP, 2 * row, 2 * (end - row + 1));
      ++draw_calls;
      row = end;
    }
    // A software rasterizer starts on the sky and the scenery while this thread still bins the rest of
    // the frame. A tiled GPU would split its pass here instead, so it gets the frame whole.
    if (software) glFlush();

    const auto sprite_state = [&] {
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glUseProgram(sprite_program.id);
      glBindVertexArray(sprite_vao);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, atlas);
    };
    glEnable(GL_BLEND);
    sprite_state();
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo);
    const size_t bytes = sprites.size() * sizeof(SpriteVertex);
    if (bytes > sprite_capacity) {
      sprite_capacity = std::max(bytes, sprite_capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprite_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites.data());
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    draw_sprites(shadows);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(mesh_vao);
    draw_meshes(opaque, true, false);
    glDepthMask(GL_FALSE);
    draw_meshes(transparent, false, true);

    sprite_state();
    draw_sprites(puff_quads);
    draw_sprites(trail_quads);
    draw_sprites(particle_quads);
  }
  if (multisampled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawable.x, drawable.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Nothing of the target is needed after the resolve; saying so spares a tiled GPU writing it back.
    const std::array<GLenum, 2> spent{GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLsizei>(spent.size()), spent.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  if (!ui_batches.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Program* p : {&ui_program, &ui_solid_program}) {
      glUseProgram(p->id);
      glUniform2f(p->at.window, ui_window.x, ui_window.y);
    }
    glBindVertexArray(ui_vao);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    const size_t bytes = ui_vertices.size() * sizeof(UiVertex);
    if (bytes > ui_capacity) {
      ui_capacity = std::max(bytes, ui_capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ui_vertices.data());
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& batch : ui_batches) {
      glUseProgram(batch.fill == UiFill::solid ? ui_solid_program.id : ui_program.id);
      if (batch.fill != UiFill::solid) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glBindSampler(0, batch.fill == UiFill::exact ? nearest_sampler : linear_sampler);
      }
      draw_sprites(Range{batch.first_quad, batch.quads});
    }
    glBindSampler(0, 0);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// --- the renderer

std::unique_ptr<Renderer> Renderer::create(Window& window, RendererSettings settings, std::string& error) {
  auto gl = std::make_unique<Gl>(window, settings);
  if (!gl->init(error)) return nullptr;
  log_debug(std::string("renderer: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return std::unique_ptr<Renderer>(new Renderer(std::move(gl)));
}

Renderer::Renderer(std::unique_ptr<Gl> gl) : gl_(std::move(gl)) {}

Renderer::~Renderer() = default;

void Renderer::render(World& world) {
  gl_->collect(world);
  // A first frame without a camera (the loading screen) reaches the screen before the 3D scene's
  // programs are made, on the next frame.
  if ((gl_->has_camera || gl_->frame_number > 1) && !gl_->prepare_scene()) gl_->has_camera = false;
  gl_->draw();
  gl_->window.swap();
  if (gl_->stats) {
    glFinish();
    gl_->stats->frame_done();
  }
}

void Renderer::set_ui_draw_list(const UiDrawList* list) {
  gl_->ui = list;
}

void Renderer::restart_frame_stats() {
  if (gl_->stats) gl_->stats->restart();
}

const FrameStats* Renderer::frame_stats() const {
  return gl_->stats ? &*gl_->stats : nullptr;
}

size_t Renderer::draw_calls() const {
  return gl_->draw_calls;
}

bool Renderer::screenshot(const std::filesystem::path& path, std::string& error) {
  Gl& g = *gl_;
  // The shown buffer cannot be read back, so the last frame is drawn again from what it collected.
  g.draw();
  const glm::ivec2 size = g.window.drawable_size();
  if (size.x <= 0 || size.y <= 0) {
    error = "the window has no pixels to capture";
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "reading the frame back failed (OpenGL error " + std::to_string(e) + ")";
    return false;
  }
  // GL rows run bottom to top; PNG rows top to bottom. Alpha is dropped: the frame is opaque.
  std::vector<uint8_t> rgb(static_cast<size_t>(size.x) * size.y * 3);
  for (int y = 0; y < size.y; ++y) {
    const uint8_t* src = &pixels[static_cast<size_t>(size.y - 1 - y) * size.x * 4];
    uint8_t* dst = &rgb[static_cast<size_t>(y) * size.x * 3];
    for (int x = 0; x < size.x; ++x)
      for (int c = 0; c < 3; ++c) dst[x * 3 + c] = src[x * 4 + c];
  }
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, size.x, size.y, 3, rgb.data(), size.x * 3)) {
    error = "cannot encode the picture";
    return false;
  }
  return replace_plain_file(path, png, error);
}

}  // namespace sky
