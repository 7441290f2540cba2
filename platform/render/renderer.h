#pragma once
// The OpenGL ES 3 renderer, step 7 of the frame: through the first active `Camera` it draws the opaque
// `MeshRenderer`s, the sky gradient and its clouds, soft blob shadows under the objects that cast them,
// the transparent meshes (back to front), the trails, the particles, and last the UI draw list over
// everything, alpha blended. It shows each frame at the start of the next one's drawing, after that
// frame's logic has run, so that the game's thread and a software rasterizer's threads work at once (the
// first frame, the loading screen, is shown at once). The 3D scene goes into a 4x multisampled target
// (where the driver has one) that is resolved into the window before the UI, which needs no multisampling.
// A UI quad that covers the window opaque hides all drawn before it, which is then left out; sky rows that
// no cloud reaches skip the cloud texture. Each frame goes to the driver whole, in one flush. The 3D scene's
// programs and textures are made on the first frame with a camera or the second frame, whichever comes first,
// so the loading screen shows sooner; if they cannot be made, a warning says so and only the UI is drawn. One
// directional light with ambient and a specular highlight; distance fog fades into the sky. Meshes are
// generated once and kept in one buffer; per-frame geometry (trails, particles, clouds, shadows, UI) goes
// into reused buffers, so a steady frame allocates nothing.
// It does not simulate: trails and particles advance in their components' own steps. Headless runs make
// no renderer at all (the service pointer stays null).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/system.h"
#include "platform/render/frame_stats.h"

namespace sky {

class Window;
struct UiDrawList;

struct RendererSettings {
  bool stats = false;  // finish the GPU work each frame and record frame times
};

class Renderer final : public System {
 public:
  // Builds the GL resources for the window's context; on failure returns null and says why in `error`.
  static std::unique_ptr<Renderer> create(Window& window, RendererSettings settings, std::string& error);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() override;

  // Draws the world's current state and shows it.
  void render(World& world) override;
  // The 3D scene is drawn at this share of the window's width and height (clamped to 0.1 to 1) and
  // stretched over it, smoothed; the UI stays at full size. 1 draws it at full size, multisampled where
  // the driver offers that.
  void set_scene_scale(float scale);
  float scene_scale() const;
  // The quads drawn over the scene each frame; the list must outlive its use (null: no UI).
  void set_ui_draw_list(const UiDrawList* list);
  // Writes the last rendered frame as a PNG (through a temporary file, so a failed write leaves no half
  // picture; only over a missing or regular file, see plain_file.h); false and a message when it cannot.
  bool screenshot(const std::filesystem::path& path, std::string& error);
  // The frame-time figures, or null when stats are off.
  const FrameStats* frame_stats() const;
  // The same, for the caller to add the steps it times itself (the planner, the world's frame).
  FrameStats* frame_stats();
  // The frame-time figures start over (nothing when stats are off).
  void restart_frame_stats();
  // Draw calls issued for the last frame (a budget figure for tests and benchmarks).
  size_t draw_calls() const;

 private:
  struct Gl;
  explicit Renderer(std::unique_ptr<Gl> gl);

  std::unique_ptr<Gl> gl_;
};

}  // namespace sky
