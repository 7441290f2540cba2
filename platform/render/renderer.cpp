#include "platform/render/renderer.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/clocks.h"
#include "base/log.h"
#include "base/plain_file.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/raster_threads.h"
#include "platform/render/window.h"

namespace sky {
namespace {

void set_uniform(GLint location, const glm::vec3& v) {
  glUniform3fv(location, 1, glm::value_ptr(v));
}
void set_uniform(GLint location, const glm::vec4& v) {
  glUniform4fv(location, 1, glm::value_ptr(v));
}
void set_uniform(GLint location, const glm::mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

// Fills a reused vertex buffer, growing it (at least twofold, so a growing frame seldom reallocates) when
// the data outgrows it.
void stream_vertices(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// --- collecting a frame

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
  const bool covered = find_ui_cover();
  has_camera = camera != nullptr && !covered;
  if (has_camera) collect_scene(world.time());
  build_ui();
}

// --- drawing

void Renderer::Gl::draw() {
  draw_calls = 0;
  triangles = 0;
  const glm::ivec2 drawable = window.drawable_size();
  const glm::ivec2 scene =
      scene_scale < 1.0f ? glm::max(glm::ivec2(glm::vec2(drawable) * scene_scale + 0.5f), 1) : drawable;
  const bool own_target = has_camera && scene_target(scene, drawable);
  clear_target(own_target, own_target ? scene_size : drawable);
  if (has_camera) {
    set_frame_uniforms();
    // Flat opaque meshes first, so the sky behind them and the sprites over them are mostly rejected by
    // depth. The glossy ones (balls, gems) come after the sky and the shadows: their silhouettes fade out
    // over a pixel and blend with what is already there.
    draw_scenery();
    draw_sky();
    draw_shadows();
    draw_glossy_and_transparent();
    draw_effects();
  }
  if (own_target) resolve_scene(scene_size, drawable);
  if (!ui_batches.empty()) draw_ui();
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void Renderer::Gl::clear_target(bool own_target, glm::ivec2 size) {
  glBindFramebuffer(GL_FRAMEBUFFER, own_target ? scene_fbo : 0);
  glViewport(0, 0, size.x, size.y);
  glDepthMask(GL_TRUE);
  glClearColor(0.08f, 0.1f, 0.18f, 1.0f);
  // With a camera the sky covers every pixel, so only depth needs clearing.
  glClear(has_camera ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::Gl::set_frame_uniforms() {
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
}

void Renderer::Gl::draw_scenery() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(mesh_vao);
  draw_meshes(opaque, false, false);
}

void Renderer::Gl::draw_sky() {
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
    triangles += 2 * static_cast<size_t>(end - row);
    row = end;
  }
}

// The frame's sprites go up once, here, for the shadows now and the effects after the glossy meshes.
void Renderer::Gl::draw_shadows() {
  glEnable(GL_BLEND);
  use_sprite_state();
  stream_vertices(sprite_vbo, sprite_capacity, sprites.data(), sprites.size() * sizeof(SpriteVertex));
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  draw_sprites(shadows);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Gl::draw_glossy_and_transparent() {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glBindVertexArray(mesh_vao);
  draw_meshes(opaque, true, false);
  glDepthMask(GL_FALSE);
  draw_meshes(transparent, false, true);
}

// Cloud patches, trails and particles, over everything solid.
void Renderer::Gl::draw_effects() {
  use_sprite_state();
  draw_sprites(puff_quads);
  draw_sprites(trail_quads);
  draw_sprites(particle_quads);
}

void Renderer::Gl::use_sprite_state() {
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sprite_program.id);
  glBindVertexArray(sprite_vao);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
}

void Renderer::Gl::resolve_scene(glm::ivec2 size, glm::ivec2 drawable) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  if (scene_texture) {
    stretch_scene();
  } else {
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Nothing of the target is needed after the resolve; saying so spares a tiled GPU writing it back.
  const std::array<GLenum, 2> spent{GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLsizei>(spent.size()), spent.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A draw rather than a scaling blit: a software rasterizer (SwiftShader) filters a blit's every pixel on
// one thread, but shares a draw's pixels among all of its threads.
void Renderer::Gl::stretch_scene() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(stretch_program.id);
  glBindVertexArray(sky_vao);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_texture);
  glBindSampler(0, linear_sampler);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindSampler(0, 0);
  ++draw_calls;
  ++triangles;
}

void Renderer::Gl::draw_ui() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Program* p : {&ui_program, &ui_solid_program}) {
    glUseProgram(p->id);
    glUniform2f(p->at.window, ui_window.x, ui_window.y);
  }
  glBindVertexArray(ui_vao);
  stream_vertices(ui_vbo, ui_capacity, ui_vertices.data(), ui_vertices.size() * sizeof(UiVertex));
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
    triangles += static_cast<size_t>(r.count) / 3;
  }
}

void Renderer::Gl::draw_sprites(const Range& range) {
  if (range.quads == 0) return;
  glDrawElements(GL_TRIANGLES, range.quads * 6, GL_UNSIGNED_SHORT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(range.first_quad) * 6 * sizeof(uint16_t)));
  ++draw_calls;
  triangles += 2 * static_cast<size_t>(range.quads);
}

// --- the renderer

std::unique_ptr<Renderer> Renderer::create(Window& window, RendererSettings settings, std::string& error) {
  auto gl = std::make_unique<Gl>(window, settings);
  if (!gl->init(error)) return nullptr;
  log_debug("renderer: " + gl->gpu + ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  if (const std::string note = raster_threads_note(gl->gpu); !note.empty()) log_debug(note);
  return std::unique_ptr<Renderer>(new Renderer(std::move(gl)));
}

Renderer::Renderer(std::unique_ptr<Gl> gl) : gl_(std::move(gl)) {}

Renderer::~Renderer() = default;

void Renderer::render(World& world) {
  Gl& g = *gl_;
  const double start = clock_seconds(CLOCK_MONOTONIC);
  g.collect(world);
  // A first frame without a camera (the loading screen) reaches the screen before the 3D scene's
  // programs are made, on the next frame.
  if ((g.has_camera || g.frame_number > 1) && !g.prepare_scene()) g.has_camera = false;
  const double gathered = clock_seconds(CLOCK_MONOTONIC);
  // The frame before is shown only now, after this frame's logic and gathering ran while the driver
  // drew it.
  if (g.unshown) g.present();
  const double presented = clock_seconds(CLOCK_MONOTONIC);
  g.draw();
  // The whole frame goes to the driver in one piece: a software rasterizer wakes its threads once for it
  // and draws it while the next frame's logic runs.
  glFlush();
  g.unshown = true;
  // The first frame goes up at once: the loading screen should not wait for a second one.
  if (g.frame_number == 1) g.present();
  if (!g.stats) return;
  g.stats->add_step(FrameStep::gather, gathered - start);
  g.stats->add_step(FrameStep::present, presented - gathered);
  g.stats->add_step(FrameStep::submit, clock_seconds(CLOCK_MONOTONIC) - presented);
  g.stats->add_draws(g.draw_calls, g.triangles);
}

void Renderer::Gl::present() {
  window.swap();
  unshown = false;
  if (!stats) return;
  glFinish();
  stats->frame_done();
}

void Renderer::set_scene_scale(float scale) {
  scale = std::clamp(scale, 0.1f, 1.0f);
  if (scale == gl_->scene_scale) return;
  log_debug("renderer: the 3D scene is drawn at " +
            std::to_string(static_cast<int>(std::lround(scale * 100))) +
            " % of the window's width and height");
  gl_->scene_scale = scale;
}

float Renderer::scene_scale() const {
  return gl_->scene_scale;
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

FrameStats* Renderer::frame_stats() {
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
