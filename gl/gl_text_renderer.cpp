/*
 * Draws a string as GL points, one for each lit glyph pixel, gathered on the CPU and sent in a
 * single draw call. The constructor builds the program and a vertex array tied to one buffer; each
 * draw refills that buffer. Depth test, blending, culling, viewport, program and vertex array are
 * left as the text needed them, so later drawing has to set its own.
 */
#include "gl/gl_text_renderer.h"

#include "gl/gl_program_cache.h"
#include "gl/gl_shader_dialect.h"
#include "gl/gl_shader_source.h"

namespace qm {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPixel;
uniform vec2 uSize;
void main() {
    vec2 ndc = aPixel / uSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, 0.0, 1.0);  // row 0 of the back buffer is the top
}
)";

// The body of main is left open: the constructor appends the rounding code, if needed, and then
// the closing brace.
const char* kFragment = R"(
uniform vec3 uColour;
out vec4 fragColor;
void main() {
    fragColor = vec4(uColour, 1.0);
)";

}  // namespace

GlTextRenderer::GlTextRenderer(bool nativeRounding) {
    const std::string vertex = std::string(kGlslHeader) + kVertex;
    // Text is written without blending.
    const std::string fragment =
        std::string(kGlslHeader) + kFragment + (nativeRounding ? "" : glNativeRounding()) + "}\n";
    program = glBuildProgram(vertex.c_str(), fragment.c_str());
    sizeLocation = glGetUniformLocation(program, "uSize");
    colourLocation = glGetUniformLocation(program, "uColour");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    points.reserve(4096);
}

GlTextRenderer::~GlTextRenderer() {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void GlTextRenderer::draw(int x, int y, COLORREF colour, const char* text, int w, int h) {
    points.clear();
    int penX = x, penY = y;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            penX = x;
            penY += 8;
            continue;
        }
        // Bit 4 is column 0, so a row of 0x11 lights columns 0 and 4.
        const uint8_t* rows = glyphRows(*c);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (rows[row] & (0x10 >> col)) {
                    // The half puts the point on the pixel's centre; on a whole number it would
                    // sit on the border between pixels.
                    points.push_back(float(penX + col) + 0.5f);
                    points.push_back(float(penY + row) + 0.5f);
                }
        penX += 6;
    }
    if (points.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, w, h);
    glUseProgram(program);
    glUniform2f(sizeLocation, float(w), float(h));
    // A COLORREF keeps red in its low byte, so 0x0000FF gives (1, 0, 0).
    glUniform3f(colourLocation, float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                float((colour >> 16) & 0xFF) / 255.0f);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(float)), points.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, GLsizei(points.size() / 2));
}

}  // namespace qm
