// skyduo_gl_floor: the peak resident size of the smallest drawing on this machine's GL driver. It opens
// the game's window (the same context and surface), compiles one small program and fills the window with
// it for 300 frames, finishing each one, then prints {"peak_rss_mb": N}. That is the part of a rendered
// run's peak that belongs to the driver and the window, whatever the game draws. It draws no scene.
// With --clear-and-swap SECONDS it is the speed floor instead: for that long it only clears the window and
// shows it, as fast as the driver lets it (no vsync), then prints {"frames": N, "seconds": S}; no frame
// of any program in the same window can be made faster.
// Usage: skyduo_gl_floor [WIDTHxHEIGHT] [--clear-and-swap SECONDS] (default 540x960);
// SDL_VIDEODRIVER=offscreen runs it without X.
#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "platform/render/window.h"

namespace {

constexpr const char* k_vertex = R"(#version 300 es
void main() {
  gl_Position = vec4(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* k_fragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(gl_FragCoord.xy / 1000.0, 0.5, 1.0); }
)";

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Clears and shows frames for `seconds`; prints how many.
int clear_and_swap(sky::Window& window, double seconds) {
  using clock = std::chrono::steady_clock;
  const clock::time_point start = clock::now();
  long frames = 0;
  double elapsed = 0.0;
  glClearColor(0.3f, 0.5f, 0.9f, 1.0f);
  while (elapsed < seconds) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.swap();
    ++frames;
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
  }
  std::printf("{\"frames\": %ld, \"seconds\": %.3f}\n", frames, elapsed);
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: skyduo_gl_floor [WIDTHxHEIGHT] [--clear-and-swap SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sky::set_log_echo(false);
  sky::WindowSettings settings{.title = "skyduo_gl_floor", .vsync = false};
  double swap_seconds = 0.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--clear-and-swap") == 0) {
      if (++i == argc || std::sscanf(argv[i], "%lf", &swap_seconds) != 1 || !(swap_seconds > 0.0))
        return usage();
    } else if (std::sscanf(argv[i], "%dx%d", &settings.width, &settings.height) != 2) {
      return usage();
    }
  }
  std::string error;
  const auto window = sky::Window::open(settings, error);
  if (!window) {
    std::fprintf(stderr, "skyduo_gl_floor: %s\n", error.c_str());
    return 1;
  }
  if (swap_seconds > 0.0) return clear_and_swap(*window, swap_seconds);
  const GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, k_vertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, k_fragment));
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    std::fprintf(stderr, "skyduo_gl_floor: the program does not link on this driver\n");
    return 1;
  }
  glUseProgram(program);
  GLuint vertex_array = 0;
  glGenVertexArrays(1, &vertex_array);
  glBindVertexArray(vertex_array);
  for (int frame = 0; frame < 300; ++frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    window->swap();
    glFinish();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("{\"peak_rss_mb\": %.1f}\n", static_cast<double>(usage.ru_maxrss) / 1024.0);  // KiB on Linux
  return 0;
}
