// skyduo_gl_floor: the peak resident size of the smallest drawing on this machine's GL driver. It opens
// the game's window (the same context and surface), compiles one small program and fills the window with
// it for 300 frames, finishing each one, then prints {"peak_rss_mb": N}. That is the part of a rendered
// run's peak that belongs to the driver and the window, whatever the game draws. It draws no scene.
// Usage: skyduo_gl_floor [WIDTHxHEIGHT] (default 540x960); SDL_VIDEODRIVER=offscreen runs it without X.
#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  sky::set_log_echo(false);
  sky::WindowSettings settings{.title = "skyduo_gl_floor", .vsync = false};
  if (argc > 2 || (argc == 2 && std::sscanf(argv[1], "%dx%d", &settings.width, &settings.height) != 2)) {
    std::fprintf(stderr, "usage: skyduo_gl_floor [WIDTHxHEIGHT]\n");
    return 2;
  }
  std::string error;
  const auto window = sky::Window::open(settings, error);
  if (!window) {
    std::fprintf(stderr, "skyduo_gl_floor: %s\n", error.c_str());
    return 1;
  }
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
