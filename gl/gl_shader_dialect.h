// The GLSL the device's shaders are written in: GLSL 3.30 core on desktop
// OpenGL, GLSL ES 3.00 on WebGL 2. The two differ in their first lines (ES
// wants default precisions) and in how a vertex colour arrives: desktop GL
// fetches the 0xAARRGGBB words as BGRA, WebGL 2 has no BGRA fetch and hands
// the bytes over as they lie in memory (B, G, R, A), so the shader swaps them.
#pragma once

namespace qm {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DArray;\n";
inline constexpr const char* kVertexColourOrder = ".bgra";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
inline constexpr const char* kVertexColourOrder = "";
#endif

}  // namespace qm
