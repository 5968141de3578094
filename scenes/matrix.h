// Key 9, from about 287 s to 297 s: two wide picture panels side by side
// slide along while they fade in from black, hold and fade out; between
// 291.5 s and 294 s columns of glowing glyphs rain over them. Hands over to
// key 2 on the first frame at or past 297 s.
#pragma once

#include <array>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/glyph_rain.h"

namespace qm {

struct MatrixState {
    std::unique_ptr<Texture> panel1;  // "matrixgfx1.jpg"
    std::unique_ptr<Texture> panel2;  // "matrixgfx2.jpg"
    // The rain's own table: "gfx\matrixchr1.jpg" to "gfx\matrixchr9.jpg".
    std::array<std::unique_ptr<Texture>, 9> glyphs;
    std::unique_ptr<GlyphRain> rain;
    double t = 0;
    double enterTime = 0;
    // The panels' brightness, kept from frame to frame and across passes of
    // the sequence; 0 at program start.
    float brightness = 0;
};

void matrixEnter(Demo& demo);
void matrixFrame(Demo& demo);
void matrixLeave(Demo& demo);

}  // namespace qm
