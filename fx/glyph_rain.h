// A curtain of falling glyph columns: each glyph shows a random picture anew
// every frame, each column brightens towards its lowest glyph, deeper
// columns are brighter, and the curtain fades in, holds and fades out.
//
//   auto rain = makeToolkitObject<GlyphRain>(demo.scratchQuad, renderDevice.device,
//                                  291500, 500, 1500, 500, 0.009f, 250);
//   rain->draw(uint32_t(t * 1000), glyphs);       // each frame
//
// `glyphs` is a table of at least nine texture slots
// (std::array<std::unique_ptr<Texture>, 9> or any contiguous run of them).
// Random numbers come from the program's generator (fx/rand15.h): three per
// column in setup, one per glyph in every frame. Sets no render state.
#pragma once

#include <cstdint>
#include <vector>

#include "fx/fade_window.h"
#include "fx/lvertex_quad.h"

namespace qm {

class GlyphRain : public FadeCurve {
  public:
    struct Column {
        float x = 0;
        float yOffset = 0;   // sin(2 pi r) x 11
        float z = 0;         // sin(2 pi r) x 2 - 2, from -4 to 0
        int32_t length = 0;  // 8 to 16
        int32_t wrap = 0;    // grows each time the column has fallen out of view
    };

    explicit GlyphRain(QuadTemplate quadTemplate);
    virtual ~GlyphRain();

    void setDevice(Direct3DDevice* d) { device = d; }

    // Times in milliseconds, speed in units per millisecond. Columns spread
    // over x from -6.5 to 6.5 - 13 / columnCount.
    void setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut, float speed,
               uint32_t columnCount);

    // One frame at t milliseconds: per column, length + 2 glyphs, each with a
    // SetTexture and a four-vertex strip, the last glyph's strip drawn twice.
    // A glyph whose slot is empty draws nothing.
    void draw(uint32_t t, TextureSlots glyphs);

    std::vector<Column> columns;
    float speed = 0;
    uint32_t vertexCount = 4;
    uint32_t columnCount = 0;
    LQuad quad;
    Direct3DDevice* device = nullptr;
};

}  // namespace qm
