#pragma once

// The GLSL ES 3.0 sources of the renderer's built-in programs, one per style the core
// names: the standard look, the blur and shadow passes of filters, the distance-field,
// mask and light styles. Every vertex shader takes the same attributes (0 position,
// 1 texture coordinates, 2 premultiplied colour) and uMvp (mat4) and uAlpha.

namespace display::gl::GlShaders {

extern const char* const STANDARD_VERTEX;
extern const char* const STANDARD_FRAGMENT;
extern const char* const BLUR_FRAGMENT;
extern const char* const SHADOW_FRAGMENT;
extern const char* const DISTANCE_FIELD_FRAGMENT;
extern const char* const MASK_FRAGMENT;
extern const char* const LIGHT_VERTEX;
extern const char* const LIGHT_FRAGMENT;

} // namespace display::gl::GlShaders
