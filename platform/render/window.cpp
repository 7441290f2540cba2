/*
 * Holds SDL's video subsystem, the window and its GL context as one unit, so a failed open and a
 * normal close release them by the same path. `open` creates them in that order, sets the swap
 * interval once a context is current, and hands the unit to a `Window`, whose size, refresh and
 * swap calls go straight to SDL.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>

#include "base/log.h"
#include "platform/render/raster_threads.h"

namespace sky {

// Made only after the video subsystem has started, so the quit in its destructor matches one
// start. The context is deleted before its window.
struct Window::Native {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  ~Native() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

void request_context() {
  // SDL keeps these attributes globally and reads them while creating the window and context, so
  // they must be set before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
  if (settings.width < 1 || settings.height < 1) {
    error = "window size must be positive, got " + std::to_string(settings.width) + "x" +
            std::to_string(settings.height);
    return nullptr;
  }
  // The driver reads its thread count when the video system opens the display.
  choose_raster_threads();
  // SDL counts subsystem starts, so the audio and input backends may start SDL on their own as well.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;

  request_context();
  native->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height, flags);
  if (native->window) native->context = SDL_GL_CreateContext(native->window);
  // One test covers both failures, since the context stays null without a window. The error text
  // is copied before `native` is destroyed on return.
  if (!native->context) {
    error = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
    return nullptr;
  }
  // The driver may refuse the interval, so this records what was granted, not what was asked.
  const bool vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  log_debug(std::string("window: ") + SDL_GetCurrentVideoDriver() + " driver, vsync " +
            (vsync ? "on" : "off"));

  std::unique_ptr<Window> window(new Window(std::move(native)));
  window->multisample_ = settings.multisample;
  window->vsync_ = vsync;
  return window;
}

Window::Window(std::unique_ptr<Native> native) : native_(std::move(native)) {}

// Defaulted here because destroying `native_` needs the full definition of `Native`.
Window::~Window() = default;

int Window::refresh_hz() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(native_->window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

glm::ivec2 Window::size() const {
  glm::ivec2 size{0};
  SDL_GetWindowSize(native_->window, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::drawable_size() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(native_->window, &size.x, &size.y);
  return size;
}

void Window::swap() {
  SDL_GL_SwapWindow(native_->window);
}

}  // namespace sky
