/*
 * Creates, sizes and frees the OpenGL objects the renderer draws with. Setup has two stages: init
 * builds what the UI needs plus the shared buffers and starts the atlas and cloud images as
 * background tasks, then prepare_scene compiles the 3D programs on its first call and collects
 * those images. scene_target picks an offscreen target for a requested size, reusing the current
 * one when it fits and remembering refusals so that they are not retried. All of it works on the
 * current GL context, and the attribute numbers set here must match the locations in the shaders.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5_webgl.h>
#endif

#include "base/background_work.h"
#include "base/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/meshes.h"
#include "platform/render/sky_clouds.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/window.h"

namespace sky {
namespace {

// Expects tightly packed RGBA rows and leaves the new texture bound. The minifying filter has to
// be set because GL's default reads mipmaps, and just level 0 is uploaded.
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

// The driver's own name. A browser calls every renderer "WebKit WebGL" and names the one beneath (a GPU,
// or SwiftShader drawing on the CPU) only through an extension, where it names it at all.
std::string renderer_name() {
#ifdef __EMSCRIPTEN__
  constexpr GLenum k_unmasked_renderer = 0x9246;  // UNMASKED_RENDERER_WEBGL
  // The unmasked name can be queried only once the extension is enabled; if that fails, or the
  // query gives null, the plain GL_RENDERER string below is used.
  if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "WEBGL_debug_renderer_info"))
    if (const GLubyte* unmasked = glGetString(k_unmasked_renderer))
      return reinterpret_cast<const char*>(unmasked);
#endif
  return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

// The offset is in bytes into the buffer bound to GL_ARRAY_BUFFER at this moment. GL records that
// buffer in the bound vertex array, so both must be bound before the call.
void float_attribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

// A vertex buffer for quads of position, texture coordinates and colour, read by the bound vertex array.
template <typename Vertex>
GLuint quad_vertex_buffer() {
  // Only the name and the attribute layout are made here; the buffer has no storage until vertices
  // are uploaded to it.
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // The component count comes from the vertex type, because the UI shader reads a vec2 position
  // and the sprite shader a vec3.
  float_attribute(0, decltype(Vertex::position)::length(), stride, offsetof(Vertex, position));
  float_attribute(1, 2, stride, offsetof(Vertex, uv));
  float_attribute(2, 4, stride, offsetof(Vertex, color));
  return buffer;
}

}  // namespace

// On failure the returned program has id 0 and error holds the compile or link log. On success the
// program is left in use.
Renderer::Gl::Program Renderer::Gl::make_program(const char* vs, const char* fs, std::string& error) {
  Program p;
  p.id = gl::link_program(vs, fs, error);
  if (!p.id) return p;
  const auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  // Slots go by position, so reordering this list changes which uniform each one means. A uniform
  // the program lacks gets -1, which glUniform calls ignore; that lets one list serve every
  // program, though the UI ones have only u_window of these names.
  p.at = {at("u_view_proj"),   at("u_model"),         at("u_scale"),
          at("u_inner"),       at("u_normal_scale"),  at("u_eye"),
          at("u_to_light"),    at("u_light_color"),   at("u_ambient"),
          at("u_fog_range"),   at("u_base"),          at("u_pattern"),
          at("u_emissive"),    at("u_pattern_scale"), at("u_sky_top"),
          at("u_sky_bottom"),  at("u_fog_color"),     at("u_inverse_view_proj"),
          at("u_window"),      at("u_rows"),          at("u_edge"),
          at("u_cloud_plane"), at("u_cloud_color")};
  // glUniform1i writes to the program in use, so this must precede the sampler settings. Both
  // samplers read texture unit 0; u_clouds is not set here and starts at 0 when the program is
  // linked.
  glUseProgram(p.id);
  const GLint sampler = glGetUniformLocation(p.id, "u_atlas");
  if (sampler >= 0) glUniform1i(sampler, 0);
  const GLint texture = glGetUniformLocation(p.id, "u_texture");
  if (texture >= 0) glUniform1i(texture, 0);
  return p;
}

// Makes no GL calls; GL objects come with init. The reserves take memory up front so that filling
// the lists need not regrow them at these sizes.
Renderer::Gl::Gl(Window& w, RendererSettings s) : window(w), settings(s) {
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

// Returns false with error set at the first failure; objects made until then stay in the members
// for the destructor.
bool Renderer::Gl::init(std::string& error) {
  gpu = renderer_name();
  // Recognises CPU rasterizers by name. scene_target reads the flag to skip multisampling when the
  // window leaves that choice automatic.
  software = gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos ||
             gpu.find("SwiftShader") != std::string::npos;
  // Started before the shader compiles so the work can overlap with them; make_scene_resources
  // takes both results.
  atlas_pixels = std::async(background_launch(), gl::build_atlas);
  cloud_density = std::async(background_launch(), gl::build_clouds);
  ui_program = make_program(gl::k_ui_vertex, gl::k_ui_fragment, error);
  if (!ui_program.id) return false;
  ui_solid_program = make_program(gl::k_ui_vertex, gl::k_ui_solid_fragment, error);
  if (!ui_solid_program.id) return false;
  make_samplers();
  upload_meshes();
  make_quad_arrays();
  glGenVertexArrays(1, &sky_vao);
  // Unbinding keeps later index buffer bindings from changing ui_vao, which make_quad_arrays left
  // bound.
  glBindVertexArray(0);

  // Sampling this texel gives 1 in each channel, so texture times vertex colour in the UI shader
  // leaves the vertex colour unchanged.
  const std::array<uint8_t, 4> white_pixel{255, 255, 255, 255};
  white = make_texture(1, 1, white_pixel.data());

  glFrontFace(GL_CW);  // the mirrored view basis (see Camera::view) turns outward faces clockwise
  glCullFace(GL_BACK);
  // GL keeps an error until it is read, so one check here covers the calls above.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

void Renderer::Gl::make_samplers() {
  // The pairs hold pointers to the members, so glGenSamplers writes the names straight into them.
  // A sampler bound to a texture unit overrides the texture's own filter and wrap settings.
  for (auto [sampler, filter] :
       {std::pair{&linear_sampler, GL_LINEAR}, std::pair{&nearest_sampler, GL_NEAREST}}) {
    glGenSamplers(1, sampler);
    glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}

// Every generated mesh in one vertex and one index buffer, indices already offset to their vertices.
void Renderer::Gl::upload_meshes() {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  for (int kind = 0; kind < k_mesh_kind_count; ++kind) {
    const MeshData mesh = build_mesh(static_cast<MeshKind>(kind));
    // Indices are 16 bits wide, so all meshes together must stay within 65536 vertices or the
    // offsets wrap. If the first mesh has 24 vertices and 36 indices, the second gets base 24 and
    // a range starting at 36, and its index 0 is stored as 24.
    const auto base = static_cast<uint16_t>(vertices.size());
    mesh_ranges[kind] = {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(mesh.indices.size())};
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (uint16_t i : mesh.indices) indices.push_back(static_cast<uint16_t>(base + i));
  }
  // The vertex array is bound first because the index buffer binding and the attribute layout are
  // stored in it.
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
  // Locations 0, 1 and 2 are a_position, a_normal and a_corner in the mesh shaders.
  float_attribute(0, 3, stride, offsetof(MeshVertex, position));
  float_attribute(1, 3, stride, offsetof(MeshVertex, normal));
  float_attribute(2, 3, stride, offsetof(MeshVertex, corner));
}

// The sprites and the UI draw quads from one shared index buffer, each from a vertex buffer of its own.
void Renderer::Gl::make_quad_arrays() {
  std::vector<uint16_t> quad_indices;
  quad_indices.reserve(k_max_quads * 6);
  for (size_t q = 0; q < k_max_quads; ++q) {
    // Four vertices and two triangles a quad: quad 2 starts at vertex 8 and gives 8, 9, 10 and 8,
    // 10, 11. With 16-bit indices k_max_quads may be at most 16384, whose last vertex is 65535.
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
  sprite_vbo = quad_vertex_buffer<SpriteVertex>();

  glGenVertexArrays(1, &ui_vao);
  glBindVertexArray(ui_vao);
  // The indices were uploaded above; this binding just records the same buffer in the UI's vertex
  // array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
  ui_vbo = quad_vertex_buffer<UiVertex>();
}

// Setup is attempted once. The state leaves pending whatever the outcome, so a failure is logged a
// single time and later calls just return false.
bool Renderer::Gl::prepare_scene() {
  if (scene_setup == SceneSetup::pending) {
    std::string error;
    scene_setup = make_scene_resources(error) ? SceneSetup::ready : SceneSetup::failed;
    if (scene_setup == SceneSetup::failed) log_warning("renderer: " + error + "; the 3D scene is not drawn");
  }
  return scene_setup == SceneSetup::ready;
}

// Must not run twice, since it takes the results of both futures and a future gives its result
// only once. prepare_scene ensures this through scene_setup.
bool Renderer::Gl::make_scene_resources(std::string& error) {
  flat_program = make_program(gl::k_flat_vertex, gl::k_flat_fragment, error);
  if (!flat_program.id) return false;
  for (size_t pattern = 0; pattern < glossy_programs.size(); ++pattern) {
    // GLSL wants the version line first, so k_glossy_fragment comes without one and the define
    // goes between them. The array index is the pattern number: slot 3 holds the dots.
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
  stretch_program = make_program(gl::k_stretch_vertex, gl::k_stretch_fragment, error);
  if (!stretch_program.id) return false;

  // get() waits if the background task is still running.
  atlas = make_texture(gl::k_atlas_width, gl::k_atlas_height, atlas_pixels.get().data());
  glGenTextures(1, &clouds);
  glBindTexture(GL_TEXTURE_2D, clouds);
  // Texels are one byte here, and the default alignment of 4 would expect padded rows for widths
  // not divisible by four. The setting stays at 1 afterwards, which suits RGBA rows too.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gl::k_cloud_size, gl::k_cloud_size, 0, GL_RED, GL_UNSIGNED_BYTE,
               cloud_density.get().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The sky shader's coordinates run far outside 0 to 1 across the cloud plane, so the density has
  // to tile.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the 3D scene";
    return false;
  }
  return true;
}

// Needs the GL context still current. The delete calls ignore names that are 0, so objects that
// were not made need no checks.
Renderer::Gl::~Gl() {
  for (auto& [id, entry] : ui_textures) glDeleteTextures(1, &entry.texture);
  const std::array<GLuint, 3> textures{atlas, white, clouds};
  glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  const std::array<GLuint, 5> buffers{mesh_vbo, mesh_ibo, quad_ibo, sprite_vbo, ui_vbo};
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  const std::array<GLuint, 4> arrays{mesh_vao, sprite_vao, ui_vao, sky_vao};
  glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
  drop_scene_target();
  for (const Program* p : {&flat_program, &sky_program, &sky_clear_program, &sprite_program, &stretch_program,
                           &ui_program, &ui_solid_program})
    glDeleteProgram(p->id);
  const std::array<GLuint, 2> samplers{linear_sampler, nearest_sampler};
  glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
  for (const Program& p : glossy_programs) glDeleteProgram(p.id);
}

// Clearing the names and the size matters as much as deleting: scene_target and scaled_target
// judge by them whether a target can be reused.
void Renderer::Gl::drop_scene_target() {
  if (scene_fbo) glDeleteFramebuffers(1, &scene_fbo);
  const std::array<GLuint, 2> buffers{scene_color, scene_depth};
  glDeleteRenderbuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  if (scene_texture) glDeleteTextures(1, &scene_texture);
  scene_fbo = scene_color = scene_texture = scene_depth = 0;
  scene_size = glm::ivec2(0);
  scene_samples = 0;
}

// True means scene_fbo holds a target of this size. A new target is left bound, but a reused one
// is not bound here, so callers cannot rely on the binding.
bool Renderer::Gl::scene_target(glm::ivec2 size, glm::ivec2 drawable) {
  if (size.x <= 0 || size.y <= 0) return false;
  // Below full size the scene is drawn single-sampled: a multisampled target resolves only at its own size.
  if (size != drawable) return scaled_target(size);
  if (window.multisample() == Multisample::off || single_sampled) return false;
  // The sample count tells this target from a scaled one of equal size, as when a scene at 960x540
  // in a larger window is followed by the window itself shrinking to 960x540.
  if (scene_fbo && scene_size == size && scene_samples > 0) return true;
  drop_scene_target();
  if (window.multisample() == Multisample::automatic && software) {
    log_debug("renderer: a software rasterizer; one sample a pixel, silhouettes smoothed in the shader");
    single_sampled = true;
    return false;
  }
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // A driver limit of 8 gives 4 samples and a limit of 2 gives 2; below 2 no target is built and
  // the fallback follows.
  const GLsizei samples = std::min<GLint>(4, max_samples);
  if (samples >= 2) make_scene_target(size, samples);
  // The status check looks at the bound framebuffer, which make_scene_target leaves as scene_fbo.
  // With fewer than 2 samples it is skipped, as nothing was built.
  if (samples < 2 || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      glGetError() != GL_NO_ERROR) {
    log_warning("renderer: no multisampled target here; drawing without multisampling");
    // Remembered so that later frames do not retry and warn again.
    single_sampled = true;
    drop_scene_target();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  log_debug("renderer: the 3D scene is drawn with " + std::to_string(samples) + "x multisampling");
  return true;
}

// Builds a target with 0 samples, whose colour is a texture the stretch shader can sample. One
// failure refuses scaling for every later size.
bool Renderer::Gl::scaled_target(glm::ivec2 size) {
  if (scaling_refused) return false;
  if (scene_fbo && scene_size == size && scene_samples == 0) return true;
  drop_scene_target();
  make_scene_target(size, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR)
    return true;
  log_warning("renderer: no target for the 3D scene at " + std::to_string(size.x) + "x" +
              std::to_string(size.y) + "; drawing it at full size from now on");
  scaling_refused = true;
  drop_scene_target();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return false;
}

// Overwrites the stored names, so drop_scene_target must run first or the old objects leak. It
// checks nothing itself; callers test completeness and errors, then drop a target that failed.
void Renderer::Gl::make_scene_target(glm::ivec2 size, GLsizei samples) {
  // A resolving blit wants the same format on both sides, so the target copies the surface's alpha.
  GLint alpha_bits = 0;
  // GL_BACK names an attachment of the default framebuffer only, so that one must be bound for the
  // query.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                        &alpha_bits);
  const GLenum format = alpha_bits > 0 ? GL_RGBA8 : GL_RGB8;
  glGenFramebuffers(1, &scene_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  if (samples > 0) {
    glGenRenderbuffers(1, &scene_color);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color);
  } else {
    glGenTextures(1, &scene_texture);
    glBindTexture(GL_TEXTURE_2D, scene_texture);
    // This storage is immutable, so a new size needs a new texture rather than a resize.
    glTexStorage2D(GL_TEXTURE_2D, 1, format, size.x, size.y);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_texture, 0);
  }
  glGenRenderbuffers(1, &scene_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth);
  // Colour and depth must have the same sample count for the framebuffer to be complete; a count
  // of 0 gives ordinary storage, which matches the texture.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT16, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth);
  scene_size = size;
  scene_samples = samples;
}

}  // namespace sky
