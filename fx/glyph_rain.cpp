/*
 * Places the columns at random in setup, then works out every glyph's height from t in draw, so
 * wrap is the only column field that changes between frames. One quad is repainted and moved for
 * each glyph.
 */
#include "fx/glyph_rain.h"

#include <cmath>

#include "fx/rand15.h"

namespace qm {

namespace {
constexpr float kTwoPi = 6.2831855f;
}

GlyphRain::GlyphRain(QuadTemplate quadTemplate) : quad(copyTemplate(quadTemplate)) {}

GlyphRain::~GlyphRain() = default;

void GlyphRain::setup(uint32_t start, uint32_t fadeIn, uint32_t hold, uint32_t fadeOut,
                      float speed_, uint32_t count) {
    setCurve(start, fadeIn, hold, fadeOut);
    speed = speed_;
    columnCount = count;
    columns.assign(count, Column{});
    for (uint32_t i = 0; i < count; ++i) {
        Column& c = columns[i];
        c.x = float(i) / float(count) * 13.0f - 6.5f;
        // The order of the three random numbers matters: swapping these lines would give every
        // column other values from the same sequence.
        c.yOffset = std::sin(kTwoPi * randUnit()) * 11.0f;
        c.z = std::sin(kTwoPi * randUnit()) * 2.0f - 2.0f;
        c.length = int32_t((randUnit() + 1.0f) * 8.0f);
        c.wrap = 0;
    }
}

void GlyphRain::draw(uint32_t t, TextureSlots glyphs) {
    const FadePhase phase = phaseAt(t);
    if (phase == FadePhase::Hidden) return;
    const float fade = levelAt(t, phase);
    // Counted from t = 0, not from startMs: at 291500 ms and speed 0.009 the drop is already about
    // 2623 units, which the wraps below make up for.
    const float fallen = float(t) * speed;

    for (Column& c : columns) {
        const int32_t last = c.length + 1;
        Direct3DTexture* glyph = nullptr;
        for (int32_t n = 0; n <= last; ++n) {
            // Integer division gives slots 0 to 7, and slot 8 only when the random number is
            // exactly 32767.
            glyph = slotTexture(glyphs, size_t(8 * rand15() / 32767));
            if (glyph) device->SetTexture(0, glyph);

            const float y = float(c.length) + c.yOffset - 0.3f * float(n) - fallen + float(c.wrap);
            // Fallen out of view: the column starts again higher up from the
            // next frame; this glyph still shows where it is.
            if (y < float(-8 - c.length)) c.wrap += c.length + 20;

            // At full fade z = -4 gives 1 and z = -2 gives 0.5. The last glyph leaves out n /
            // length, which would exceed 1 there.
            const float b = n == last ? -c.z * 0.25f * fade
                                      : -c.z * (float(n) / float(c.length)) * 0.25f * fade;
            const D3DCOLOR colour = greyAlphaColour(int32_t(b * 255.0f));
            paintQuad(quad, colour);
            quad[0].x = c.x;
            quad[0].y = y;
            quad[1].x = c.x;
            quad[1].y = y + 0.2f;
            quad[2].x = c.x - 0.2f;
            quad[2].y = y;
            quad[3].x = c.x - 0.2f;
            quad[3].y = y + 0.2f;
            for (D3DLVERTEX& v : quad)
                v.z = c.z;
            if (glyph) drawQuad(device, quad, vertexCount);
        }
        // The lowest glyph goes out a second time, as it always has.
        if (glyph) drawQuad(device, quad, vertexCount);
    }
}

}  // namespace qm
