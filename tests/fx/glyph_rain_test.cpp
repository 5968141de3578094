#include "fx/glyph_rain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/math_constants.h"
#include "fx/rand15.h"
#include "fx_rig.h"

namespace qm {
namespace {

constexpr double kTwoPi = 2 * kPi;

// start 1000, fade-in, hold and fade-out 100 each: visible for
// 1000 < t <= 1300, held from 1100 to 1200.
struct RainRig : FxRig {
    std::array<std::unique_ptr<Texture>, 9> glyphs;
    LQuad scratchQuad = unitQuad();

    RainRig() {
        for (auto& g : glyphs)
            g = makeTexture();
    }

    size_t glyphOf(const Direct3DTexture* t) const {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i]->texture == t) return i;
        }
        return glyphs.size();
    }
};

// `ahead`, when given, gets the program's generator as it stands before
// setup, so a test can replay the values the rain draws.
std::unique_ptr<GlyphRain> freshRain(RainRig& rig, float speed, uint32_t columns,
                                     Rand15* ahead = nullptr) {
    if (ahead) *ahead = rand15Ahead();
    auto rain = std::make_unique<GlyphRain>(rig.scratchQuad);
    rain->setup(1000, 100, 100, 100, speed, columns);
    rain->setDevice(rig.rd.device);
    return rain;
}

TEST(GlyphRain, ColumnsFromThreeRandomNumbersEach) {
    RainRig rig;
    const uint32_t count = 5;
    Rand15 ahead;
    auto rain = freshRain(rig, 0.01f, count, &ahead);
    ASSERT_EQ(rain->columns.size(), count);
    for (uint32_t i = 0; i < count; ++i) {
        const GlyphRain::Column& c = rain->columns[i];
        EXPECT_NEAR(c.x, -6.5f + 13.0f * i / count, 1e-5) << "column " << i;
        const double r1 = ahead.next() / 32767.0, r2 = ahead.next() / 32767.0,
                     r3 = ahead.next() / 32767.0;
        EXPECT_NEAR(c.yOffset, std::sin(kTwoPi * r1) * 11, 1e-4) << "column " << i;
        EXPECT_NEAR(c.z, std::sin(kTwoPi * r2) * 2 - 2, 1e-4) << "column " << i;
        EXPECT_EQ(c.length, int32_t((r3 + 1) * 8)) << "column " << i;
        EXPECT_GE(c.length, 8);
        EXPECT_LE(c.length, 16);
        EXPECT_GE(c.z, -4.0f);
        EXPECT_LE(c.z, 0.0f);
        EXPECT_EQ(c.wrap, 0);
    }
}

TEST(GlyphRain, WindowAndDrawCount) {
    struct Case {
        uint32_t t;
        bool drawn;
        bool black;
    };
    const Case cases[] = {
        {999, false, false},  {1000, false, false},  // nothing at the start itself
        {1050, true, false},  {1150, true, false},
        {1250, true, false},  {1300, true, true},  // endMs: everything black
        {1301, false, false},
    };
    for (const Case& c : cases) {
        RainRig rig;
        auto rain = freshRain(rig, 0.001f, 6);
        size_t glyphs = 0;
        for (const auto& col : rain->columns)
            glyphs += size_t(col.length) + 2;
        rig.mark();
        rain->draw(c.t, rig.glyphs);
        // length + 2 glyphs per column, the last one drawn twice.
        EXPECT_EQ(rig.draws().size(), c.drawn ? glyphs + rain->columns.size() : 0) << c.t;
        EXPECT_EQ(rig.rec.countOf(CallKind::SetTexture), c.drawn ? glyphs : 0) << c.t;
        if (c.black) {
            for (const auto* d : rig.draws())
                EXPECT_EQ(d->vertexAs<D3DLVERTEX>()[0].color, 0u);
        }
    }
}

// Held (fade 1) at t = 1150: glyph n of a column has grey
// trunc(-z x n / length x 0.25 x 255) in all four bytes, the lowest glyph
// (n = length + 1) trunc(-z x 0.25 x 255), drawn twice with the same
// vertices; glyph n sits at y = length + yOffset - 0.3 n - t x speed.
TEST(GlyphRain, GlyphsBrightenDownEachColumn) {
    RainRig rig;
    auto rain = freshRain(rig, 0.001f, 4);
    rig.mark();
    rain->draw(1150, rig.glyphs);
    const auto draws = rig.draws();
    size_t d = 0;
    for (const GlyphRain::Column& c : rain->columns) {
        for (int32_t n = 0; n <= c.length + 1; ++n, ++d) {
            const D3DLVERTEX* v = draws.at(d)->vertexAs<D3DLVERTEX>();
            const double share = n == c.length + 1 ? 1.0 : double(n) / c.length;
            const uint32_t grey = uint32_t(-c.z * share * 0.25 * 255);
            EXPECT_NEAR(double(v[0].color & 0xFF), grey, 1.0) << "glyph " << n;
            EXPECT_EQ(v[0].color, (v[0].color & 0xFF) * 0x01010101u);
            if (n == 0) {
                EXPECT_EQ(v[0].color, 0u);  // the top glyph is always black
            }
            const float y = c.length + c.yOffset - 0.3f * n - 1150 * 0.001f;
            EXPECT_NEAR(v[0].y, y, 1e-4);
            EXPECT_NEAR(v[3].y, y + 0.2f, 1e-4);
            EXPECT_NEAR(v[0].x, c.x, 1e-6);
            EXPECT_NEAR(v[2].x, c.x - 0.2f, 1e-6);
            for (int k = 0; k < 4; ++k)
                EXPECT_FLOAT_EQ(v[k].z, c.z);
        }
        const auto* last = draws.at(d - 1);
        const auto* again = draws.at(d);
        EXPECT_EQ(again->vertices, last->vertices);
        EXPECT_EQ(again->state.textures[0], last->state.textures[0]);
        ++d;
    }
    EXPECT_EQ(d, draws.size());
}

// One random number per glyph, after the three per column of setup:
// texture index trunc(8 x rand / 32767), 0 to 8.
TEST(GlyphRain, GlyphTexturesFollowTheRandomSequence) {
    RainRig rig;
    const uint32_t count = 7;
    Rand15 ahead;
    auto rain = freshRain(rig, 0.001f, count, &ahead);
    rig.mark();
    rain->draw(1150, rig.glyphs);
    for (uint32_t i = 0; i < 3 * count; ++i)
        ahead.next();
    const auto sets = rig.rec.callsOf(CallKind::SetTexture);
    for (const RecordedCall* set : sets) {
        const size_t index = size_t(8 * ahead.next() / 32767);
        ASSERT_LE(index, 8u);
        EXPECT_EQ(set->textureSet().stage, 0u);
        EXPECT_EQ(rig.glyphOf(set->texture), index);
    }
}

// A single column: length 10, speed 0, so glyph n sits at
// 10 + yOffset - 0.3 n + wrap, with wrap as it stands when the glyph is
// reached. A glyph below -18 adds length + 20 = 30 to wrap at once, so the
// glyphs after it are lifted already in this frame; it still shows where it
// fell. With yOffset -27 only glyph 4 (at -18.2) falls out; with -200,
// glyphs 0 to 5 each do (glyph n at -190 - 0.3 n + 30 n until it clears).
TEST(GlyphRain, WrapAdvancesOncePerGlyphOutOfView) {
    struct Case {
        float yOffset;
        int32_t wrap;         // after one frame
        float glyph4, next4;  // glyph 4's height in that frame and the next
    };
    const Case cases[] = {
        {0, 0, 8.8f, 8.8f},
        {-27, 30, -18.2f, 11.8f},
        {-200, 180, -71.2f, -11.2f},
    };
    for (const Case& c : cases) {
        RainRig rig;
        auto rain = freshRain(rig, 0, 1);
        rain->columns[0] = {0, c.yOffset, -2, 10, 0};
        rig.mark();
        rain->draw(1150, rig.glyphs);
        EXPECT_EQ(rain->columns[0].wrap, c.wrap) << c.yOffset;
        EXPECT_NEAR(rig.verticesOf(4)[0].y, c.glyph4, 1e-4) << c.yOffset;
        rig.mark();
        rain->draw(1151, rig.glyphs);
        EXPECT_EQ(rain->columns[0].wrap, c.wrap) << c.yOffset;  // back in view
        EXPECT_NEAR(rig.verticesOf(4)[0].y, c.next4, 1e-4) << c.yOffset;
    }
}

TEST(GlyphRain, EmptyGlyphSlotDrawsNothing) {
    RainRig rig;
    auto rain = freshRain(rig, 0.001f, 3);
    std::array<std::unique_ptr<Texture>, 9> none;
    rig.mark();
    rain->draw(1150, none);
    EXPECT_TRUE(rig.draws().empty());
    EXPECT_EQ(rig.rec.countOf(CallKind::SetTexture), 0u);
}

}  // namespace
}  // namespace qm
