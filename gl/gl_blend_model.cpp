/*
 * Draws a 64 by 64 grid of step pairs in two ways for each row of kChainBlends, through GL's blend
 * unit and through the GLSL blendSteps, and tells whether the colour bytes agree. One program
 * writes the destination steps, a second blends the source steps over them, and a third computes
 * the result itself. Both images are read back and compared; a difference, an incomplete
 * framebuffer or a GL error makes the answer false.
 */
#include "gl/gl_blend_model.h"

#include "gl/gl_api.h"

#include <string>
#include <vector>

#include "d3d/draw_chain.h"
#include "gl/gl_chain_source.h"
#include "gl/gl_draw_state.h"
#include "gl/gl_program_cache.h"
#include "gl/gl_shader_dialect.h"

namespace qm {

namespace {

// Column x holds the destination steps (x & 31, x, 31 - (x & 31)), row y
// the source steps (y & 31, y, 31 - (y & 31)): every pair of 5-bit and of
// 6-bit steps once.
constexpr int kSide = 64;

// One triangle covers the whole target without a vertex buffer: vertices 0, 1 and 2 land on (-1,
// -1), (3, -1) and (-1, 3), and the parts outside are clipped.
const char* kVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Index 40 gives the steps (8, 40, 23). colourOf divides them by the largest step of each channel,
// so storing the colour to 5-6-5 gives the same steps back.
const char* kStepFunctions = R"(
out vec4 fragColor;
vec3 stepsAt(float i) {
    float k5 = mod(i, 32.0);
    return vec3(k5, i, 31.0 - k5);
}
vec4 colourOf(vec3 k) {
    return vec4(k * vec3(1.0 / 31.0, 1.0 / 63.0, 1.0 / 31.0), 1.0);
}
)";

std::string fragment(const char* body) {
    return std::string(kGlslHeader) + kStepFunctions + glChainBlendFunctions() + body;
}

// Reads the bindings when made and puts them back when it goes out of scope, which is after the
// function has deleted its own objects.
struct Saved {
    GLint draw = 0, read = 0, vao = 0;
    GLint viewport[4] = {};
    Saved() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~Saved() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        glBindVertexArray(GLuint(vao));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

void drawWith(GLuint program) {
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

bool glBlendMatchesChainModel() {
    // Errors left by earlier calls are drained, or the check at the end would blame them on this
    // test.
    while (glGetError() != GL_NO_ERROR) {
    }
    const Saved saved;
    const std::string vertex = std::string(kGlslHeader) + kVertex;
    const std::string dst =
        fragment("void main() { fragColor = colourOf(stepsAt(floor(gl_FragCoord.x))); }\n");
    const std::string src =
        fragment("void main() { fragColor = colourOf(stepsAt(floor(gl_FragCoord.y))); }\n");
    const std::string model = fragment(
        "uniform int uBlend;\n"
        "void main() {\n"
        "    vec3 d = stepsAt(floor(gl_FragCoord.x)), s = stepsAt(floor(gl_FragCoord.y));\n"
        "    fragColor = colourOf(blendSteps(s, d, uBlend));\n"
        "}\n");
    const GLuint programs[3] = {glBuildProgram(vertex.c_str(), dst.c_str()),
                                glBuildProgram(vertex.c_str(), src.c_str()),
                                glBuildProgram(vertex.c_str(), model.c_str())};
    GLuint colour = 0, framebuffer = 0, vao = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, kSide, kSide);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, kSide, kSide);
    // Any of these tests could drop pixels of the grid and leave old values to be compared.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    bool same = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> blended(kSide * kSide * 4), modelled(kSide * kSide * 4);
    for (size_t row = 0; row < kChainBlends.size(); ++row) {
        const ChainBlend& b = kChainBlends[row];
        if (!same) break;
        glDisable(GL_BLEND);
        drawWith(programs[0]);
        glEnable(GL_BLEND);
        glBlendFunc(glBlendFactor(b.src), glBlendFactor(b.dest));
        drawWith(programs[1]);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, blended.data());
        // The blended image has been read back by now, so the model may overwrite the same target.
        // Blending is off because blendSteps has already combined both colours.
        glDisable(GL_BLEND);
        glUseProgram(programs[2]);
        // blendSteps has one branch for each row of kChainBlends, numbered in the same order.
        glUniform1i(glGetUniformLocation(programs[2], "uBlend"), GLint(row));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, modelled.data());
        // Alpha is whatever the target reports for a format without it.
        for (size_t i = 0; i < blended.size() && same; ++i)
            same = i % 4 == 3 || blended[i] == modelled[i];
    }
    same = same && glGetError() == GL_NO_ERROR;

    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    for (GLuint p : programs)
        glDeleteProgram(p);
    return same;
}

}  // namespace qm
