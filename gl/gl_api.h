// The GL the device draws through, and what it may ask of it. Natively that
// is desktop OpenGL 3.3 core reached through libepoxy; in the web build it
// is OpenGL ES 3.0 as WebGL 2 offers it. The device asks the differences of
// GlCapabilities and takes its own way where the page lacks something; the
// few calls that exist on one side only are the functions below, so no GL
// name means anything but GL's own.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <stdexcept>

namespace qm {

struct GlCapabilities {
    // Clip depth from zero to one (glClipControl); without it the vertex
    // shader maps depth itself.
    bool clipControl = false;
    // The first vertex of a flat-shaded primitive gives its colour, as the
    // old pipeline's does (WebGL 2 takes the last: a difference left as it is).
    bool firstVertexConvention = false;
    // Colour attributes fetched as BGRA; without it the bytes arrive in
    // memory order and the shaders swap them (gl/gl_shader_dialect.h).
    bool bgraFetch = false;
    // Stream buffers written through a mapped range; without it with
    // glBufferSubData from the device's own copy.
    bool mappedBuffers = false;
    // Indexed draws take a base vertex; without it the device adds it to
    // the indices before they go up.
    bool baseVertex = false;
    // The target's rounding of a colour to 5-6-5 is the native
    // rasteriser's: it rounds to 8 bits and drops the low 3 (2 for green).
    // The page's rounds to 5-6-5 at once, which over a frame makes it
    // brighter by most of a step; without this the device's programs end by
    // making their colour an exact 5-6-5 value the native way where the
    // write does not blend or adds (GlProgramKey::write565), and runs of
    // passes are not folded (the blend unit is another one).
    bool nativeRounding = false;
};

// What the current context offers.
inline GlCapabilities glCapabilities() {
    GlCapabilities c;
#ifndef __EMSCRIPTEN__
    c.clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    c.firstVertexConvention = c.bgraFetch = c.mappedBuffers = c.baseVertex = true;
    c.nativeRounding = true;
#endif
    return c;
}

// The size argument of glVertexAttribPointer that fetches four bytes as
// BGRA (GL_BGRA; WebGL 2 has no such size).
inline constexpr GLint kGlBgraSize = 0x80E1;

// ---- calls one side has and the other lacks (the device asks
// GlCapabilities before it makes any of these)

inline void glApiClipControlZeroToOne() {
#ifndef __EMSCRIPTEN__
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
#endif
}

inline void glApiFirstVertexConvention() {
#ifndef __EMSCRIPTEN__
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
#endif
}

inline void glApiClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

inline void glApiDepthRange(float nearValue, float farValue) {
#ifdef __EMSCRIPTEN__
    glDepthRangef(nearValue, farValue);
#else
    glDepthRange(nearValue, farValue);
#endif
}

inline void* glApiMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length,
                                 GLbitfield access) {
#ifdef __EMSCRIPTEN__
    (void)target, (void)offset, (void)length, (void)access;
    throw std::logic_error("WebGL 2 maps no buffer");
#else
    return glMapBufferRange(target, offset, length, access);
#endif
}

inline void glApiUnmapBuffer(GLenum target) {
#ifdef __EMSCRIPTEN__
    (void)target;
#else
    glUnmapBuffer(target);
#endif
}

inline void glApiDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type,
                                        const void* indices, GLint baseVertex) {
#ifdef __EMSCRIPTEN__
    if (baseVertex != 0) throw std::logic_error("WebGL 2 draws with no base vertex");
    glDrawElements(mode, count, type, indices);
#else
    glDrawElementsBaseVertex(mode, count, type, indices, baseVertex);
#endif
}

}  // namespace qm
