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
//   unmap, are moved by the base vertex before they are written;
// - how a colour becomes 5-6-5. The native program's reference rasteriser
//   (Mesa's llvmpipe) rounds the colour to 8 bits and then drops the low 3
//   (2 for green); the browser's (SwiftShader) rounds it to 5-6-5 at once.
//   Over a frame that makes the page brighter by most of a step (8 levels
//   in red and blue). So that the page draws the native frames, every
//   fragment shader ends by making its colour an exact 5-6-5 value the way
//   the native rasteriser does, when the write does not blend or adds (ONE,
//   ONE: the sum of two exact values is exact; onto a bright destination
//   the native rasteriser carries the destination's low bits along, which
//   this leaves out). Other blends are left alone.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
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

// ---- colours written as the native rasteriser writes them

constexpr const char* kTruncatingMain = R"(
uniform float uQmWrite565;
void main() {
    qmShaderMain();
    if (uQmWrite565 > 0.5) {
        vec3 bits8 = floor(clamp(fragColor.rgb, 0.0, 1.0) * 255.0 + 0.5);
        vec3 bits565 = floor(bits8 / vec3(8.0, 4.0, 8.0));
        fragColor.rgb = (bits565 + 0.25) / vec3(31.0, 63.0, 31.0);
    }
}
)";

struct WriteState {
    bool blend = false;
    GLenum source = GL_ONE, destination = GL_ZERO;
    GLuint program = 0;
    struct Program {
        GLint location = -1;
        int value = -1;
    };
    std::unordered_map<GLuint, Program> programs;
};

inline WriteState& writes() {
    static WriteState state;
    return state;
}

// Fragment shaders (they write fragColor) get the main that makes the colour 5-6-5.
inline void shaderSource(GLuint shader, GLsizei count, const GLchar* const* sources,
                         const GLint* lengths) {
    std::string text;
    for (GLsizei i = 0; i < count; ++i)
        text += lengths && lengths[i] >= 0 ? std::string(sources[i], size_t(lengths[i]))
                                           : std::string(sources[i]);
    const size_t at = text.find("void main()");
    if (text.find("out vec4 fragColor;") != std::string::npos && at != std::string::npos) {
        text.replace(at, 11, "void qmShaderMain()");
        text += kTruncatingMain;
    }
    const GLchar* one = text.c_str();
    glShaderSource(shader, 1, &one, nullptr);
}

inline void useProgram(GLuint program) {
    writes().program = program;
    glUseProgram(program);
}

inline void deleteProgram(GLuint program) {
    writes().programs.erase(program);
    if (writes().program == program) writes().program = 0;
    glDeleteProgram(program);
}

inline void blendFunc(GLenum source, GLenum destination) {
    writes().source = source;
    writes().destination = destination;
    glBlendFunc(source, destination);
}

inline void enable(GLenum cap) {
    if (cap == GL_BLEND) writes().blend = true;
    glEnable(cap);
}

inline void disable(GLenum cap) {
    if (cap == GL_BLEND) writes().blend = false;
    glDisable(cap);
}

// Before a draw: tells the current program whether this write blends.
inline void prepareWrite() {
    WriteState& w = writes();
    if (!w.program) return;
    auto [it, made] = w.programs.try_emplace(w.program);
    if (made) it->second.location = glGetUniformLocation(w.program, "uQmWrite565");
    const int value = !w.blend || (w.source == GL_ONE && w.destination == GL_ONE) ? 1 : 0;
    if (it->second.location >= 0 && it->second.value != value) {
        glUniform1f(it->second.location, float(value));
        it->second.value = value;
    }
}

inline void drawArrays(GLenum mode, GLint first, GLsizei count) {
    prepareWrite();
    glDrawArrays(mode, first, count);
}

// ---- vertex fetch and buffers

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
    prepareWrite();
    glDrawElements(mode, count, type, indices);
}

}  // namespace qm_web_gl

#define glVertexAttribPointer qm_web_gl::vertexAttribPointer
#define glMapBufferRange qm_web_gl::mapBufferRange
#define glUnmapBuffer qm_web_gl::unmapBuffer
#define glDrawElementsBaseVertex qm_web_gl::drawElementsBaseVertex
#define glShaderSource qm_web_gl::shaderSource
#define glUseProgram qm_web_gl::useProgram
#define glDeleteProgram qm_web_gl::deleteProgram
#define glBlendFunc qm_web_gl::blendFunc
#define glEnable qm_web_gl::enable
#define glDisable qm_web_gl::disable
#define glDrawArrays qm_web_gl::drawArrays
