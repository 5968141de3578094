// Text on the back buffer in the device's own small font: 5x7 glyphs in
// 6x8 cells, drawn as single pixels in one colour over what is there.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <vector>

#include "d3d/d3d.h"

namespace qm {

// The rows of a glyph, top first, bit 4 the leftmost pixel. Lower case
// reads as upper case; characters without a glyph read as '?'.
const uint8_t* glyphRows(char c);

class GlTextRenderer {
  public:
    // Without the native rounding the text's colour is rounded as the native
    // rasteriser would store it (GlCapabilities::nativeRounding).
    explicit GlTextRenderer(bool nativeRounding);
    ~GlTextRenderer();
    GlTextRenderer(const GlTextRenderer&) = delete;
    GlTextRenderer& operator=(const GlTextRenderer&) = delete;

    // (x, y): top-left pixel of the first cell, rows counted from the top.
    void draw(int x, int y, COLORREF colour, const char* text, int targetWidth, int targetHeight);

  private:
    GLuint program = 0, vao = 0, vbo = 0;
    GLint sizeLocation = -1, colourLocation = -1;
    std::vector<float> points;
};

}  // namespace qm
