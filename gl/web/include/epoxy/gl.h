// The web build's GL header: OpenGL ES 3.0 as WebGL 2 offers it, standing in
// for the desktop GL loader header that the GL device includes natively. It
// fills the few places where the device uses desktop GL 3.3:
// - no clip control and no provoking-vertex choice (the version reported is
//   3.0, so the device maps depth in the shader as on a plain 3.3 context);
// - colour attributes fetched as GL_BGRA become four bytes in memory order
//   (the shaders swap them, see gl/gl_shader_dialect.h);
// - buffer mapping: WebGL 2 maps nothing, so a mapped range is a scratch
//   copy written with glBufferSubData when it is unmapped;
// - glDrawElementsBaseVertex: the indices of the draw, still held from their
//   unmap, are moved by the base vertex before they are written.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#define GL_BGRA 0x80E1
#define GL_LOWER_LEFT 0x8CA1
#define GL_ZERO_TO_ONE 0x935F
#define GL_FIRST_VERTEX_CONVENTION 0x8E4D

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_has_gl_extension(const char*) {
    return false;
}
inline void glClipControl(GLenum, GLenum) {}
// WebGL 2 takes a flat primitive's colour from its last vertex.
inline void glProvokingVertex(GLenum) {}
inline void glClearDepth(double depth) {
    glClearDepthf(GLfloat(depth));
}
inline void glDepthRange(double nearValue, double farValue) {
    glDepthRangef(GLfloat(nearValue), GLfloat(farValue));
}

namespace qm_web_gl {

inline void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, const void* pointer) {
    glVertexAttribPointer(index, size == GL_BGRA ? 4 : size, type, normalized, stride, pointer);
}

// The one mapped range (the device maps one buffer at a time).
struct MappedRange {
    GLenum target = 0;
    GLintptr offset = 0;
    std::vector<uint8_t> bytes;
    bool indicesPending = false;
};

inline MappedRange& mapped() {
    static MappedRange range;
    return range;
}

inline void writeIndices(GLint baseVertex) {
    MappedRange& m = mapped();
    if (!m.indicesPending) return;
    m.indicesPending = false;
    if (baseVertex != 0) {
        auto* index = reinterpret_cast<uint32_t*>(m.bytes.data());
        const size_t count = m.bytes.size() / sizeof(uint32_t);
        for (size_t i = 0; i < count; ++i)
            index[i] += uint32_t(baseVertex);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, m.offset, GLsizeiptr(m.bytes.size()), m.bytes.data());
}

inline void* mapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield) {
    MappedRange& m = mapped();
    writeIndices(0);
    m.target = target;
    m.offset = offset;
    m.bytes.resize(size_t(length));
    return m.bytes.data();
}

inline GLboolean unmapBuffer(GLenum target) {
    MappedRange& m = mapped();
    // 32-bit indices wait for the draw that says their base vertex.
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        m.indicesPending = true;
        return GL_TRUE;
    }
    glBufferSubData(target, m.offset, GLsizeiptr(m.bytes.size()), m.bytes.data());
    return GL_TRUE;
}

inline void drawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                   GLint baseVertex) {
    if (type == GL_UNSIGNED_INT) writeIndices(baseVertex);
    glDrawElements(mode, count, type, indices);
}

}  // namespace qm_web_gl

#define glVertexAttribPointer qm_web_gl::vertexAttribPointer
#define glMapBufferRange qm_web_gl::mapBufferRange
#define glUnmapBuffer qm_web_gl::unmapBuffer
#define glDrawElementsBaseVertex qm_web_gl::drawElementsBaseVertex
