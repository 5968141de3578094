/*
 * Each test lays out a caption, hands it to a TextWriter that draws into a recording device, and
 * compares the recorded calls with values worked out by hand. The order is the same throughout:
 * build the rig, give the writer its template quad and device, call setup, mark the record, then
 * draw at one chosen time. Marking comes after setup so that the record holds just what draw did.
 * Between them the tests pin timing and grey level, placement and travel, the character map, and
 * what happens to empty, over-long or unloadable text.
 */
#include "fx/text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "fx_rig.h"

namespace qm {
namespace {

// A caption of `text` shown from 0 for 10 + 100 + 10 ms, its glyphs of half
// size `scale` one unit apart, white, rising one unit.
CaptionLayout caption(const char* text, float scale = 1, int32_t mode = 0) {
    // The window is 0 < t <= 120 with the hold from 10 to 110, so tests that draw at t = 50 see
    // full fade and no travel.
    return {.times = {0, 10, 100, 10},
            .text = text,
            .look = {.scale = scale, .advance = 1, .rise = 1, .riseLift = 1, .mode = mode}};
}

// The intro's font: slots 0 to 61 and the blank glyph 254.
struct WriterRig : FxRig {
    // Indices run from 0 to 254, so the blank glyph is the last slot. Slots that are not filled
    // stay null.
    std::array<std::unique_ptr<Texture>, 255> glyphTable;
    LQuad scratchQuad = unitQuad();

    // Slots 62 to 253 are left null on purpose: '#' maps to 62, and the empty-slot test depends on
    // finding nothing there.
    WriterRig() {
        for (int i = 0; i <= 61; ++i)
            glyphTable[i] = makeTexture();
        glyphTable[254] = makeTexture();
    }

    // Dereferences the slot, so it may be asked for filled ones alone: 0 to 61 and 254.
    Direct3DTexture* slot(int i) const { return glyphTable[i]->texture; }
};

// start 1000, fade-in 200, hold 300, fade-out 400: visible for 1000 < t <= 1900.
TEST(TextWriter, WindowAndGreyLevels) {
    struct Case {
        uint32_t t;
        size_t draws;
        uint32_t grey;
    };
    // Levels are fade x 255 with the fraction cut off. The hold runs from 1200 to 1500, and at
    // 1700 the fade-out has 200 of its 400 ms left, which gives 127.5 and so 127.
    const Case cases[] = {
        {999, 0, 0},    {1000, 0, 0},    // nothing at the start itself
        {1001, 2, 1},                    // 1 / 200 x 255 = 1.275
        {1100, 2, 127},                  // half way in: 127.5
        {1200, 2, 255}, {1499, 2, 255},  // hold
        {1500, 2, 255},                  // fade-out begins at full level
        {1700, 2, 127},                  // half way out
        {1900, 2, 0},                    // endMs: drawn, black
        {1901, 0, 0},
    };
    for (const Case& c : cases) {
        WriterRig rig;
        TextWriter writer(rig.scratchQuad);
        writer.setDevice(rig.rd.device);
        CaptionLayout layout = caption("AB", 0.5f);
        layout.times = {1000, 200, 300, 400};
        writer.setup(layout);
        rig.mark();
        writer.draw(c.t, rig.glyphTable);
        // Fatal, because verticesOf would throw on a missing draw instead of reporting the time
        // that failed.
        ASSERT_EQ(rig.draws().size(), c.draws) << "t " << c.t;
        for (size_t d = 0; d < c.draws; ++d) {
            for (int k = 0; k < 4; ++k) {
                // The multiplication copies the grey into red, green and blue and leaves the top
                // byte 0: 127 becomes 0x007F7F7F.
                EXPECT_EQ(rig.verticesOf(d)[k].color, c.grey * 0x010101u) << "t " << c.t;
            }
        }
    }
}

// With a fade-in of 1 ms the hold begins at 5001, the first millisecond at which anything is
// drawn, so no dim or displaced frame comes before it.
TEST(TextWriter, OneMillisecondFadeInShowsAtOnce) {
    WriterRig rig;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    CaptionLayout layout = caption("Title", 0.1f);
    layout.times = {5000, 1, 3000, 1000};
    layout.look.advance = 0.2f;
    writer.setup(layout);
    rig.mark();
    writer.draw(5001, rig.glyphTable);
    ASSERT_EQ(rig.draws().size(), 5u);
    const D3DLVERTEX* v = rig.verticesOf(0);
    EXPECT_EQ(v[0].color, 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(v[0].z, 0);  // no travel in the hold
    // The template's top edge at y = 1 times the scale 0.1, with no lift added.
    EXPECT_FLOAT_EQ(v[0].y, 0.1f);
}

TEST(TextWriter, HoldGreyIsBrightnessTruncated) {
    struct Case {
        float brightness;
        uint32_t grey;
    };
    // 0.9 x 255 = 229.5 gives 229 and 0.5 x 255 = 127.5 gives 127, so rounding to nearest would
    // fail here. Brightness 0 still issues its draw, in black.
    for (const Case c : {Case{0.9f, 229}, Case{1.0f, 255}, Case{0.5f, 127}, Case{0, 0}}) {
        WriterRig rig;
        TextWriter writer(rig.scratchQuad);
        writer.setDevice(rig.rd.device);
        CaptionLayout layout = caption("A");
        layout.times = {0, 100, 100, 100};
        layout.look.brightness = c.brightness;
        writer.setup(layout);
        rig.mark();
        writer.draw(150, rig.glyphTable);
        ASSERT_EQ(rig.draws().size(), 1u);
        EXPECT_EQ(rig.verticesOf(0)[2].color, c.grey * 0x010101u) << c.brightness;
    }
}

// "A 1" with scaleX 0.5, advance 1 and originX 0: width 4.5, offset -1.35, so
// cell i's right edge (vertex 0) lies at 0.5 - (i - 1.35).
TEST(TextWriter, UnmappedCharactersTakeACellWithTheBlankGlyph) {
    WriterRig rig;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    writer.setup(caption("A 1", 0.5f));
    rig.mark();
    writer.draw(50, rig.glyphTable);
    const auto draws = rig.draws();
    ASSERT_EQ(draws.size(), 3u);
    const Direct3DTexture* expected[3] = {rig.slot(0), rig.slot(254), rig.slot(254)};
    // Cells advance towards negative x: 0.5 + 1.35 = 1.85 for the first, then one unit less for
    // each further cell. The width of 4.5 is 3 x (advance 1 + scaleX 0.5).
    const float rightEdge[3] = {1.85f, 0.85f, -0.15f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i]->state.textures[0], expected[i]) << "cell " << i;
        const D3DLVERTEX* v = draws[i]->vertexAs<D3DLVERTEX>();
        EXPECT_NEAR(v[0].x, rightEdge[i], 1e-5) << "cell " << i;
        // Vertex 2 is the left edge, a full glyph width of 2 x 0.5 away from vertex 0.
        EXPECT_NEAR(v[2].x, rightEdge[i] - 1.0f, 1e-5) << "cell " << i;
    }
}

TEST(TextWriter, EmptyCaptionDrawsNothing) {
    WriterRig rig;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    writer.setup(caption(""));
    rig.mark();
    writer.draw(50, rig.glyphTable);
    // Looks at the whole record and not just the draws, so a stray SetTexture would fail too.
    EXPECT_TRUE(rig.rec.calls().empty());
    EXPECT_FLOAT_EQ(writer.width, 0);
}

// start 1000, fade-in, hold and fade-out 100 each; rise 2, riseLift 0.5,
// scaleY 1, originY 0: the top corners sit at 1 + lift, the bottom ones at
// -1 + lift, all at z = depth.
TEST(TextWriter, LiftAndDepthFollowTheMode) {
    struct Case {
        int32_t mode;
        uint32_t t;
        float lift, depth;
    };
    // Lift is depth times riseLift. At 1025 in mode 0 the depth is (0.25 - 1) x 2 = -1.5 and the
    // lift -1.5 x 0.5 = -0.75. Mode 1 changes the sign of both, and in either mode the fade-out
    // carries on in the direction of the fade-in.
    const Case cases[] = {
        {0, 1025, -0.75f, -1.5f},  // fade 0.25: (fade - 1) x rise
        {0, 1050, -0.5f, -1.0f},   // fade 0.5
        {0, 1150, 0, 0},           // hold
        {0, 1250, 0.5f, 1.0f},     // fade-out at 0.5: (1 - fade) x rise
        {0, 1300, 1.0f, 2.0f},     // endMs, fade 0
        {1, 1025, 0.75f, 1.5f},    // mode 1 mirrors the depth travel
        {1, 1050, 0.5f, 1.0f},    {1, 1150, 0, 0}, {1, 1250, -0.5f, -1.0f}, {1, 1300, -1.0f, -2.0f},
    };
    for (const Case& c : cases) {
        WriterRig rig;
        TextWriter writer(rig.scratchQuad);
        writer.setDevice(rig.rd.device);
        CaptionLayout layout = caption("A", 1, c.mode);
        layout.times = {1000, 100, 100, 100};
        layout.look.rise = 2.0f;
        layout.look.riseLift = 0.5f;
        writer.setup(layout);
        rig.mark();
        writer.draw(c.t, rig.glyphTable);
        ASSERT_EQ(rig.draws().size(), 1u);
        const D3DLVERTEX* v = rig.verticesOf(0);
        // Top and bottom edge must move by the same lift, so the glyph shifts without being
        // stretched.
        EXPECT_NEAR(v[0].y, 1 + c.lift, 1e-5) << "mode " << c.mode << " t " << c.t;
        EXPECT_NEAR(v[1].y, -1 + c.lift, 1e-5) << "mode " << c.mode << " t " << c.t;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(v[k].z, c.depth, 1e-5) << "mode " << c.mode << " t " << c.t;
        }
    }
}

TEST(TextWriter, OtherModesDrawNothing) {
    // Values on both sides of the valid modes 0 and 1. The time 50 lies in the hold, so the mode
    // alone can be what keeps the caption from drawing.
    for (int32_t mode : {-1, 2, 7}) {
        WriterRig rig;
        TextWriter writer(rig.scratchQuad);
        writer.setDevice(rig.rd.device);
        writer.setup(caption("ABC", 1, mode));
        rig.mark();
        writer.draw(50, rig.glyphTable);
        EXPECT_TRUE(rig.rec.calls().empty()) << "mode " << mode;
    }
}

TEST(TextWriter, CharacterMap) {
    struct Case {
        char c;
        int32_t glyph;
    };
    // Capitals take 0 to 25, small letters 26 to 51 (m is 26 + 12 = 38), punctuation 52 to 63, and
    // everything else listed falls back to 254. The last two characters are negative where char is
    // signed, and must still land on the blank glyph.
    const Case cases[] = {
        {'A', 0},   {'M', 12},  {'Z', 25},  {'a', 26},   {'m', 38},     {'z', 51},
        {'\'', 52}, {'.', 53},  {',', 54},  {'!', 55},   {'?', 56},     {'-', 57},
        {'(', 58},  {')', 59},  {':', 60},  {'"', 61},   {'#', 62},     {'/', 63},
        {' ', 254}, {'0', 254}, {'9', 254}, {'@', 254},  {'[', 254},    {'`', 254},
        {'{', 254}, {';', 254}, {'_', 254}, {'\t', 254}, {'\xE9', 254}, {'\xFF', 254},
    };
    for (const Case& c : cases) {
        // Goes through uint8_t so that a failure names '\xE9' as 233 whether or not char is
        // signed.
        EXPECT_EQ(TextWriter::glyphIndex(c.c), c.glyph) << "character " << int(uint8_t(c.c));
    }
}

// Each character: SetTexture on stage 0, then one strip of four pre-lit
// vertices; the writer's texture v is fixed, tu and specular come from the
// template.
TEST(TextWriter, OneTextureAndOneStripPerCharacter) {
    WriterRig rig;
    // Two template values are made unlike their neighbours, before the writer is built, to show
    // that they come through to the drawn vertices.
    rig.scratchQuad[1].specular = 0x00123456;
    rig.scratchQuad[3].tu = 0.75f;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    writer.setup(caption("Hi!"));
    rig.mark();
    writer.draw(50, rig.glyphTable);
    const auto& calls = rig.rec.calls();
    // Three characters at two calls each leave no room for any other device call. Even entries set
    // the texture and odd ones draw.
    ASSERT_EQ(calls.size(), 6u);
    // H is 7, i is 26 + 8 = 34, and the exclamation mark is 55.
    const int32_t glyphs[3] = {7, 34, 55};
    for (size_t i = 0; i < 3; ++i) {
        const RecordedCall& set = calls[2 * i];
        const RecordedCall& draw = calls[2 * i + 1];
        ASSERT_EQ(set.kind, CallKind::SetTexture);
        EXPECT_EQ(set.textureSet().stage, 0u);
        EXPECT_EQ(set.texture, rig.slot(glyphs[i]));
        ASSERT_EQ(draw.kind, CallKind::DrawPrimitive);
        EXPECT_EQ(draw.draw().primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draw.draw().fvf, D3DFVF_LVERTEX);
        EXPECT_EQ(draw.draw().flags, 0u);
        ASSERT_EQ(draw.vertexCount, 4u);
        const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
        // These are the template's v values swapped top to bottom, so a writer that merely passed
        // the template's tv through would fail.
        const float tv[4] = {0.002f, 0.998f, 0.002f, 0.998f};
        const float tu[4] = {0.002f, 0.002f, 0.998f, 0.75f};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[k].tv, tv[k]);
            EXPECT_FLOAT_EQ(v[k].tu, tu[k]);
            EXPECT_EQ(v[k].color >> 24, 0u);  // alpha 0
        }
        EXPECT_EQ(v[1].specular, 0x00123456u);
    }
}

TEST(TextWriter, LongCaptionIsCutTo255Characters) {
    WriterRig rig;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    // Small x maps to 26 + 23 = 49, a filled slot, so each character that survives the cut yields
    // one draw.
    const std::string text(300, 'x');
    writer.setup(caption(text.c_str()));
    EXPECT_EQ(writer.glyphCount, 255);
    // Width is measured on the cut text: 255 cells of advance 1 + scale 1 make 510, where all 300
    // would make 600.
    EXPECT_FLOAT_EQ(writer.width, 2.0f * 255);
    rig.mark();
    writer.draw(50, rig.glyphTable);
    EXPECT_EQ(rig.draws().size(), 255u);
}

// "#" has glyph 62, which the intro never loads: its cell stays empty.
TEST(TextWriter, EmptyGlyphSlotDrawsNothing) {
    WriterRig rig;
    TextWriter writer(rig.scratchQuad);
    writer.setDevice(rig.rd.device);
    writer.setup(caption("A#B", 0.5f));
    rig.mark();
    writer.draw(50, rig.glyphTable);
    const auto draws = rig.draws();
    ASSERT_EQ(draws.size(), 2u);
    // The empty slot skips its SetTexture as well as its draw, so the previous glyph's texture is
    // not bound again for it.
    EXPECT_EQ(rig.rec.countOf(CallKind::SetTexture), 2u);
    EXPECT_EQ(draws[1]->state.textures[0], rig.slot(1));
    // B keeps the third cell: width 4.5, offset -1.35, right edge 0.5 - (2 - 1.35).
    EXPECT_NEAR(draws[1]->vertexAs<D3DLVERTEX>()[0].x, -0.15f, 1e-5);
}

}  // namespace
}  // namespace qm
