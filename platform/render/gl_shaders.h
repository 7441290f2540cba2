#pragma once
// The renderer's GLSL ES 3.00 programs and the helper that compiles and links them. Internal to the
// renderer: only platform/render/*.cpp include it.
#include <GLES3/gl3.h>

#include <string>

namespace sky::gl {

extern const char* const k_flat_vertex;
extern const char* const k_flat_fragment;
extern const char* const k_glossy_vertex;
extern const char* const k_glossy_fragment;  // without its #version line: prefixed per pattern
extern const char* const k_sky_vertex;
extern const char* const k_sky_fragment;
extern const char* const k_sky_clear_fragment;  // the gradient alone, for rows no cloud reaches
extern const char* const k_sprite_vertex;
extern const char* const k_sprite_fragment;
extern const char* const k_stretch_vertex;
extern const char* const k_stretch_fragment;
extern const char* const k_ui_vertex;
extern const char* const k_ui_fragment;
extern const char* const k_ui_solid_fragment;

// Compiles and links a program with the attribute locations fixed by the sources; 0 and a message on
// failure.
GLuint link_program(const char* vertex, const char* fragment, std::string& error);

}  // namespace sky::gl
