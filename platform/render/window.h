#pragma once
// The game window: an SDL2 window with an OpenGL ES 3.0 context, vsync on unless turned off (uncapped
// timing). The same code runs under the x11 driver and under SDL_VIDEODRIVER=offscreen (EGL, no X
// server) for screenshots in tests and CI.
// Multisampling (4x) is chosen here but done by the renderer in its own target for the 3D scene: the
// surface stays single-sampled, so the UI is drawn after the resolve at one sample a pixel and
// screenshots read the surface directly. `automatic` multisamples on a GPU but not on a software
// rasterizer (Mesa's llvmpipe), where every sample costs CPU time and 4x triples the frame.
// It does not poll events: the input system does; size queries read SDL each call, so a resize shows
// up in the next frame. One window per process.
#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace sky {

enum class Multisample { automatic, on, off };

struct WindowSettings {
  std::string title = "Sky Duo";
  int width = 540;  // window pixels; portrait by default
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  Multisample multisample = Multisample::automatic;  // 4x for the 3D scene; falls back to none
};

class Window final {
 public:
  // Opens the window and its context; on failure returns null and says why in `error`.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Size in window pixels (what mouse and touch coordinates use).
  glm::ivec2 size() const;
  // Size of the GL surface in pixels (larger than `size` on high-density screens).
  glm::ivec2 drawable_size() const;
  // How the 3D scene is wanted: multisampled, not, or as suits the driver.
  Multisample multisample() const { return multisample_; }
  bool vsync() const { return vsync_; }
  // The refresh rate of the display the window is on, in frames a second; 0 when the display says none.
  int refresh_hz() const;
  // Shows the frame drawn since the last call.
  void swap();

 private:
  struct Native;
  explicit Window(std::unique_ptr<Native> native);

  std::unique_ptr<Native> native_;
  Multisample multisample_ = Multisample::automatic;
  bool vsync_ = false;
};

}  // namespace sky
