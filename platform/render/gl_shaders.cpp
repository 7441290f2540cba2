#include "platform/render/gl_shaders.h"

#include <string>
#include <vector>

namespace sky::gl {
namespace {

// Shared by every program that fades into the sky: the gradient over view direction, with the fog colour
// as the horizon haze, so far geometry dissolves into exactly the sky behind it. A software GL driver
// pays for every fragment instruction, so the sky, the fog and most lighting are worked out per vertex.
#define SKY_GLSL                                                                   \
  "uniform vec3 u_sky_top;\n"                                                      \
  "uniform vec3 u_sky_bottom;\n"                                                   \
  "uniform vec3 u_fog_color;\n"                                                    \
  "uniform vec2 u_fog_range;\n"                                                    \
  "vec3 sky(vec3 d) {\n"                                                           \
  "  float e = d.y;\n"                                                             \
  "  if (e >= 0.0) return mix(u_fog_color, u_sky_top, smoothstep(0.0, 0.5, e));\n" \
  "  return mix(u_fog_color, u_sky_bottom, smoothstep(0.0, 0.75, -e));\n"          \
  "}\n"

#define LIGHT_GLSL                                                                                          \
  "uniform vec3 u_eye;\n"                                                                                   \
  "uniform vec3 u_to_light;\n"                                                                              \
  "uniform vec3 u_light_color;\n"                                                                           \
  "uniform vec3 u_ambient;\n"                                                                               \
  "uniform vec4 u_base;\n"                                                                                  \
  "uniform vec4 u_emissive;\n"                                                                              \
  "uniform vec4 u_edge;\n" /* soft terminator and a sky-tinted ambient: a painted rather than harsh look */ \
  "vec3 diffuse(vec3 n, vec3 albedo) {\n"                                                                   \
  "  float wrap = clamp(dot(n, u_to_light) * 0.6 + 0.4, 0.0, 1.0);\n"                                       \
  "  return albedo * (u_ambient * (0.8 + 0.25 * n.y) + u_light_color * wrap * 0.72);\n"                     \
  "}\n"                                                                                                     \
  "vec3 highlight(vec3 n, vec3 v, float gloss) {\n"                                                         \
  "  vec3 h = normalize(u_to_light + v);\n"                                                                 \
  "  float spec = pow(max(dot(n, h), 0.0), mix(12.0, 160.0, gloss)) * gloss * 1.1;\n"                       \
  "  return u_light_color * spec * step(0.0, dot(n, u_to_light));\n"                                        \
  "}\n"

#define MESH_VERTEX_HEAD                                                                                   \
  "layout(location = 0) in vec3 a_position;\n"                                                             \
  "layout(location = 1) in vec3 a_normal;\n"                                                               \
  "layout(location = 2) in vec3 a_corner;\n"                                                               \
  "uniform mat4 u_view_proj;\n" /* rotation and translation; the scale comes separately */                 \
  "uniform mat4 u_model;\n"                                                                                \
  "uniform vec3 u_scale;\n" /* half size of a rounded box's inner box, zero otherwise */                   \
  "uniform vec3 u_inner;\n"                                                                                \
  "uniform vec3 u_normal_scale;\n"                                                                         \
  "out vec4 v_fog;\n" /* the sky behind, and how much of it */ /* the surface colour before lighting: the  \
                                                                  base, or the edge colour on the sides */ \
  "vec3 albedo() { return mix(u_base.rgb, u_edge.rgb, u_edge.a * (1.0 - smoothstep(0.75, 0.95, "           \
  "a_normal.y))); }\n"                                                                                     \
  "vec3 place(out vec3 normal) {\n"                                                                        \
  "  vec4 world = u_model * vec4(a_corner * u_inner + a_position * u_scale, 1.0);\n"                       \
  "  normal = normalize(mat3(u_model) * (a_normal / u_normal_scale));\n"                                   \
  "  gl_Position = u_view_proj * world;\n"                                                                 \
  "  vec3 to_eye = u_eye - world.xyz;\n"                                                                   \
  "  float dist = length(to_eye);\n"                                                                       \
  "  v_fog = vec4(sky(-to_eye / dist), smoothstep(u_fog_range.x, u_fog_range.y, dist));\n"                 \
  "  return world.xyz;\n"                                                                                  \
  "}\n"

}  // namespace

// Slabs, blocks and bars: flat faces, lit per vertex.
const char* const k_flat_vertex = "#version 300 es\n" SKY_GLSL LIGHT_GLSL MESH_VERTEX_HEAD R"(
out vec3 v_color;
void main() {
  vec3 n;
  vec3 world = place(n);
  vec3 v = normalize(u_eye - world);
  v_color = diffuse(n, albedo()) + highlight(n, v, u_emissive.w) + u_emissive.rgb;
}
)";

const char* const k_flat_fragment = R"(#version 300 es
precision highp float;
in vec3 v_color;
in vec4 v_fog;
uniform vec4 u_base;
out vec4 o_color;
void main() { o_color = vec4(mix(v_color, v_fog.rgb, v_fog.a), u_base.a); }
)";

// Balls and gems: small on screen, lit per pixel for a smooth glossy highlight, with the skin patterns.
const char* const k_glossy_vertex = "#version 300 es\n" SKY_GLSL LIGHT_GLSL MESH_VERTEX_HEAD R"(
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec3 v_albedo;
void main() {
  v_world = place(v_normal);
  v_local = a_position;
  v_albedo = albedo();
}
)";

// Compiled once per skin pattern (PATTERN 0 none, 1 stripes, 2 checks, 3 dots, 4 band): a software GL
// driver runs every branch of a shader, so each variant carries only its own pattern.
const char* const k_glossy_fragment = "precision highp float;\n" SKY_GLSL LIGHT_GLSL R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec3 v_albedo;
in vec4 v_fog;
uniform vec4 u_pattern;  // rgb, kind
uniform float u_pattern_scale;
out vec4 o_color;

// 1 inside the pattern, 0 outside, with edges softened over about a pixel.
float pattern(vec3 d) {
#if PATTERN == 0
  return 0.0;
#else
#if PATTERN == 1
  float f = cos(d.y * 9.42478 * u_pattern_scale);  // a stripe round the middle, none at the poles
#elif PATTERN == 2
  vec3 k = sin(d * 6.28318 * u_pattern_scale);
  float f = k.x * k.y * k.z;
#elif PATTERN == 3
  // Fourteen dots: one on each axis and one on each diagonal.
  vec3 a = abs(d);
  float f = max(max(max(a.x, a.y), a.z), dot(a, vec3(0.57735))) - 0.92;
#else
  float f = 0.3 * u_pattern_scale - abs(d.x);
#endif
  float w = fwidth(f) + 1e-4;
  return smoothstep(-w, w, f);
#endif
}

void main() {
  vec3 n = normalize(v_normal);
  vec3 v = normalize(u_eye - v_world);
  vec3 albedo = mix(v_albedo, u_pattern.rgb, pattern(normalize(v_local)));
  float gloss = u_emissive.w;
  float facing = dot(n, v);
  // The silhouette, where the surface turns away, fades out over about a pixel: smooth edges without
  // multisampling.
  float edge = clamp(facing / max(fwidth(facing) * 1.5, 1e-4), 0.0, 1.0);
  float rim = 1.0 - max(facing, 0.0);
  // The sky reflected at grazing angles: haze low, the zenith's blue high.
  vec3 env = mix(u_fog_color, u_sky_top, clamp(reflect(-v, n).y, 0.0, 1.0));
  vec3 color = diffuse(n, albedo) + highlight(n, v, gloss) + u_emissive.rgb;
  color += env * (rim * rim * rim) * (0.15 + 0.35 * gloss);
  o_color = vec4(mix(color, v_fog.rgb, v_fog.a), u_base.a * edge);
}
)";

// The sky: a strip of bands across the screen at the far plane, each row's colour from its direction,
// with the cloud layer far below: where a view ray meets that plane it reads the tiling cloud density.
const char* const k_sky_vertex = "#version 300 es\n" SKY_GLSL R"(
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
uniform float u_rows;
uniform vec4 u_cloud_plane;  // height of the layer below the eye (negative), 1 / tile size, offset
uniform vec4 u_cloud_color;  // rgb, 0 when the layer is off
out vec3 v_color;
out vec3 v_hit;   // where the view ray meets the cloud layer, before the division (it interpolates exactly)
out float v_cover;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) / u_rows * 2.0 - 1.0);
  vec4 far_point = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  vec3 reach = far_point.xyz / far_point.w - u_eye;  // linear across the screen, unlike its direction
  vec3 ray = normalize(reach);
  v_color = sky(ray);
  v_hit = vec3(reach.xz * u_cloud_plane.x * u_cloud_plane.y, reach.y);
  // Rays that do not go down never meet the layer; far hits fade into the haze.
  float far = u_cloud_plane.x / min(ray.y, -1e-4);
  v_cover = u_cloud_color.a * (1.0 - smoothstep(50.0, 240.0, far));
  gl_Position = vec4(p, 0.999999, 1.0);  // just inside the far plane, behind everything drawn
}
)";

const char* const k_sky_fragment = R"(#version 300 es
precision highp float;
in vec3 v_color;
in vec3 v_hit;
in float v_cover;
uniform sampler2D u_clouds;
uniform vec4 u_cloud_plane;
uniform vec4 u_cloud_color;
out vec4 o_color;
void main() {
  float density = texture(u_clouds, v_hit.xy / min(v_hit.z, -1e-4) + u_cloud_plane.zw).r;
  float cover = smoothstep(0.44, 0.72, density) * v_cover;
  o_color = vec4(mix(v_color, u_cloud_color.rgb * (0.7 + 0.3 * density), cover * 0.9), 1.0);
}
)";

// Where no cloud reaches (the layer's cover is zero at every corner of the rows) the cloud program's
// colour is exactly the gradient's, so those rows skip its texture read.
const char* const k_sky_clear_fragment = R"(#version 300 es
precision highp float;
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

const char* const k_sprite_vertex = "#version 300 es\n" SKY_GLSL R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_fog;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  vec3 to_eye = u_eye - a_position;
  float dist = length(to_eye);
  v_fog = vec4(sky(-to_eye / dist), smoothstep(u_fog_range.x, u_fog_range.y, dist));
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Premultiplied colours throughout: a vertex colour with zero alpha adds light (sparks).
const char* const k_sprite_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_fog;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
  vec4 c = texture(u_atlas, v_uv) * v_color;
  o_color = vec4(mix(c.rgb, v_fog.rgb * c.a, v_fog.a), c.a);
}
)";

// The scaled 3D scene stretched over the whole window: one triangle that covers it, smoothed.
const char* const k_stretch_vertex = R"(#version 300 es
out highp vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4) - 1.0, float((gl_VertexID & 2) * 2) - 1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const k_stretch_fragment = R"(#version 300 es
precision mediump float;
in highp vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv); }
)";

const char* const k_ui_vertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // window pixels, origin top left
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_window;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  gl_Position = vec4(a_position.x / u_window.x * 2.0 - 1.0, 1.0 - a_position.y / u_window.y * 2.0, 0.0, 1.0);
}
)";

const char* const k_ui_solid_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

const char* const k_ui_fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint link_program(const char* vertex, const char* fragment, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetProgramInfoLog(program, length, nullptr, log.data());
  error = std::string("link: ") + log.data();
  glDeleteProgram(program);
  return 0;
}

}  // namespace sky::gl
