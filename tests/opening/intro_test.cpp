#include "scenes/intro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fx/rand15.h"
#include "scene_rig.h"
#include "tests/support/state_expectations.h"
#include "tests/support/glyph_view.h"

namespace qm {
namespace {

// The intro's own frames: the clock runs at 1000 ticks a second so that
// times like 1.999 s are exact frames.
struct IntroRig : SceneRig {
    explicit IntroRig(bool withPreload = false) : SceneRig(1000) { start(withPreload); }

    const RecordedCall* discDraw() const {
        for (const RecordedCall* d : draws())
            if (d->kind == CallKind::DrawPrimitiveVB) return d;
        return nullptr;
    }
    // The pre-lit quads: the two background layers, then the logo, then the
    // glyphs of the captions.
    std::vector<const RecordedCall*> quadDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : draws())
            if (d->kind == CallKind::DrawPrimitive) out.push_back(d);
        return out;
    }
};

uint32_t uniformGrey(const RecordedCall& draw) {
    const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(v[i].color, v[0].color) << "vertex " << i;
    return v[0].color;
}

struct LayerCase {
    double t;
    D3DCOLOR first, second;
};

TEST(IntroBackground, LayerColoursOfTheThreePhases) {
    const LayerCase cases[] = {
        {1.0, 0x007F7F7F, 0x00666666},    // grey 0.5 t and 0.4 t
        {1.999, 0x00FEFEFE, 0x00CBCBCB},  // phase A's last: 254 and 203
        {2.0, 0x00FFFFFF, 0x00FFFFFF},    // phase B starts at white: the second jumps
        {3.0, 0x00AAAAAA, 0x00AAAAAA},    // 1 - 0.33 = 0.67
        {4.41, 0x00343434, 0x00343434},   // 52 both, just before the first floor
        {4.43, 0x00333333, 0x00323232},   // first layer held at 51
        {4.72, 0x00333333, 0x001A1A1A},  {4.74, 0x00333333, 0x00191919},  // second layer held at 25
        {6.0, 0x00333333, 0x19191919},  // phase C's constants, alpha and all
        {33.0, 0x00333333, 0x19191919},
    };
    for (const LayerCase& c : cases) {
        IntroRig rig;
        rig.frameAt(c.t);
        const auto quads = rig.quadDraws();
        ASSERT_GE(quads.size(), 2u) << c.t;
        EXPECT_EQ(uniformGrey(*quads[0]), c.first) << "t " << c.t;
        EXPECT_EQ(uniformGrey(*quads[1]), c.second) << "t " << c.t;
    }
}

TEST(IntroBackground, TwoLayersTurningAtDifferentSpeeds) {
    IntroRig rig;
    const double t = 10;
    rig.frameAt(t);
    const auto quads = rig.quadDraws();
    ASSERT_GE(quads.size(), 2u);
    const double speeds[2] = {0.2, 0.4};
    for (int layer = 0; layer < 2; ++layer) {
        const RecordedCall& d = *quads[size_t(layer)];
        EXPECT_EQ(d.draw().primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.draw().fvf, uint32_t(D3DFVF_LVERTEX));
        EXPECT_EQ(d.vertexCount, 4u);
        const D3DMATRIX& w = d.state.world;
        EXPECT_NEAR(w._11, std::cos(speeds[layer] * t), 1e-5);
        EXPECT_NEAR(w._12, std::sin(speeds[layer] * t), 1e-5);
        EXPECT_NEAR(w._21, -std::sin(speeds[layer] * t), 1e-5);
        const D3DLVERTEX* v = d.vertexAs<D3DLVERTEX>();
        const float xs[4] = {2, 2, -2, -2}, ys[4] = {-2, 2, -2, 2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, xs[i]);
            EXPECT_EQ(v[i].y, ys[i]);
        }
        // Additive over what is below.
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_ZENABLE, 0u));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_NONE)));
    }
}

TEST(IntroDisc, OnlyFromTwoSeconds) {
    const struct {
        double t;
        bool drawn;
    } cases[] = {{0.5, false}, {1.999, false}, {2.0, true}, {4.0, true}};
    for (const auto& c : cases) {
        IntroRig rig;
        rig.frameAt(c.t);
        EXPECT_EQ(rig.discDraw() != nullptr, c.drawn) << "t " << c.t;
        // Background and, with the disc, the logo.
        EXPECT_EQ(rig.quadDraws().size(), c.drawn ? 3u : 2u) << "t " << c.t;
    }
}

TEST(IntroDisc, CentreColourFollowsTheFramesRandomNumber) {
    // The frame's first random number r dims the centre by up to a fifth; in
    // phase B the centre also fades in with (t - 2) x 0.33.
    const struct {
        double t;
        double fadeIn;  // 1 in phase C
    } cases[] = {{2.5, 0.5 * 0.33}, {4.0, 2 * 0.33}, {12.0, 1.0}, {30.0, 1.0}};
    for (const auto& c : cases) {
        IntroRig rig;
        rig.moveTo(c.t);
        const double r = double(rand15Ahead().next()) / 32767.0;
        rig.frameAt(c.t);
        const RecordedCall* disc = rig.discDraw();
        ASSERT_NE(disc, nullptr);
        const D3DCOLORTEX2VERTEX& centre = disc->vertexAs<D3DCOLORTEX2VERTEX>()[0];
        const uint32_t g = uint32_t((1 - 0.2 * r) * c.fadeIn * 255);
        EXPECT_EQ(centre.diffuse, g * 0x00010101u) << "t " << c.t;
        EXPECT_EQ(centre.x, 0.0f);
        EXPECT_EQ(centre.y, 0.0f);
        EXPECT_EQ(centre.z, 0.0f);
        EXPECT_EQ(centre.tu1, 0.5f);
        EXPECT_EQ(centre.tv1, 0.5f);
    }
}

TEST(IntroDisc, FanOfOneHundredAndFiftyTwoTiltedAndPulsing) {
    IntroRig rig;
    const double t = 7.3;
    rig.frameAt(t);
    const RecordedCall* disc = rig.discDraw();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->draw().primitive, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(disc->draw().fvf, uint32_t(D3DFVF_COLORTEX2));
    EXPECT_EQ(disc->draw().startVertex, 0u);
    EXPECT_EQ(disc->vertexCount, 152u);
    const D3DMATRIX& w = disc->state.world;
    // Raised by 0.2; the pulse k = 1 - 0.2 |sin 0.7 t| scales x and y only,
    // so the first two rows have length k and the third is the tilt alone:
    // (0, sin 0.6, cos 0.6) turned by 0.3 about y.
    EXPECT_EQ(w._41, 0.0f);
    EXPECT_EQ(w._42, 0.2f);
    EXPECT_EQ(w._43, 0.0f);
    const double k = 1 - 0.2 * std::fabs(std::sin(0.7 * t));
    EXPECT_NEAR(std::sqrt(w._11 * w._11 + w._12 * w._12 + w._13 * w._13), k, 1e-5);
    EXPECT_NEAR(std::sqrt(w._21 * w._21 + w._22 * w._22 + w._23 * w._23), k, 1e-5);
    EXPECT_NEAR(w._31, std::cos(0.6) * std::sin(0.3), 1e-5);
    EXPECT_NEAR(w._32, std::sin(0.6), 1e-5);
    EXPECT_NEAR(w._33, std::cos(0.6) * std::cos(0.3), 1e-5);
    EXPECT_EQ(disc->state.textures[0] != nullptr, true);
}

// The rim's phases move on by 0.1 x amplitude a frame however long the frame
// was, and the rim sits at radius 1 +- amplitude.
TEST(IntroDisc, WobblePhaseAdvancesPerFrameNotPerSecond) {
    IntroRig rig;
    rig.frameAt(3.0);
    std::vector<D3DCOLORTEX2VERTEX> before(rig.discDraw()->vertexAs<D3DCOLORTEX2VERTEX>(),
                                           rig.discDraw()->vertexAs<D3DCOLORTEX2VERTEX>() + 152);
    const double gaps[] = {0.001, 0.5};
    for (double gap : gaps) {
        rig.frameAt(rig.clock.seconds() + gap);
        const D3DCOLORTEX2VERTEX* after = rig.discDraw()->vertexAs<D3DCOLORTEX2VERTEX>();
        float a = 0;
        for (int i = 1; i <= 151; ++i) {
            const D3DCOLORTEX2VERTEX& p = before[size_t(i)];
            const D3DCOLORTEX2VERTEX& q = after[i];
            ASSERT_EQ(q.tu2, p.tu2);
            // An amplitude of (0..49) / 100.
            ASSERT_NEAR(std::round(q.tu2 * 100), q.tu2 * 100, 1e-4);
            ASSERT_LE(q.tu2, 0.49f + 1e-6f);
            EXPECT_NEAR(q.tv2, p.tv2 + 0.1 * p.tu2, 1e-5) << "vertex " << i << " gap " << gap;
            const double mid = p.tv2 + 0.05 * p.tu2;
            EXPECT_NEAR(q.x, std::cos(a) * (std::sin(mid) * p.tu2 + 1), 1e-4) << "vertex " << i;
            EXPECT_NEAR(q.y, std::sin(a) * (std::sin(q.tv2) * p.tu2 + 1), 1e-4) << "vertex " << i;
            EXPECT_EQ(q.z, 0.0f);
            // The colours and the picture's coordinates are those of the
            // resting disc of radius 0.5.
            EXPECT_EQ(q.diffuse, 0x00FFFFFFu);
            EXPECT_NEAR(q.tu1, 0.5 * std::cos(a) + 0.5, 1e-5);
            EXPECT_NEAR(q.tv1, 0.5 * std::sin(a) + 0.5, 1e-5);
            a += 0.0418879f;
        }
        before.assign(after, after + 152);
    }
}

TEST(IntroLogo, ColourFadesInThenPulses) {
    const struct {
        double t;
        uint32_t grey;
    } cases[] = {
        {3.0, 37},   // (0.4 |sin 2.1| + 0.1) x 1 x 0.33333334 = 0.1484
        {10.0, 92},  // 0.4 |sin 7| + 0.1 = 0.3628
    };
    for (const auto& c : cases) {
        IntroRig rig;
        rig.frameAt(c.t);
        const auto quads = rig.quadDraws();
        ASSERT_GE(quads.size(), 3u);
        EXPECT_EQ(uniformGrey(*quads[2]), c.grey * 0x00010101u) << "t " << c.t;
        EXPECT_EQ(quads[2]->state.world, D3DMATRIX::identity());
        const D3DLVERTEX* v = quads[2]->vertexAs<D3DLVERTEX>();
        const float xs[4] = {0.68f, 0.68f, -0.92f, -0.92f}, ys[4] = {-0.84f, 0.76f, -0.84f, 0.76f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, xs[i]);
            EXPECT_EQ(v[i].y, ys[i]);
        }
    }
}

TEST(IntroCaptions, GlyphsDrawnFromFiveSeconds) {
    // Glyph quads after the background, disc and logo: the lines whose
    // window holds t, one quad per character, spaces included.
    const struct {
        double t;
        size_t glyphs;
    } cases[] = {
        {4.999, 0},  // line 1 is already in its hold, but the captions wait for 5 s
        {5.0, 15},  {8.5, 15},  {13.0, 19},
        {20.5, 32}, {24.0, 22}, {29.0, 7},  // line 7 fading out, the title not begun
        {31.0, 9},                          // "QUILLMARA"
        {33.9, 9},
    };
    for (const auto& c : cases) {
        IntroRig rig;
        rig.frameAt(c.t);
        const size_t quads = rig.quadDraws().size();
        ASSERT_GE(quads, 3u);
        EXPECT_EQ(quads - 3, c.glyphs) << "t " << c.t;
    }
}

TEST(IntroCaptions, LinesOfTheirLengthsInGlyphsTheFontHas) {
    const size_t lengths[8] = {15, 15, 19, 15, 32, 22, 7, 9};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(std::strlen(kIntroCaptions[i]), lengths[i]) << kIntroCaptions[i];
        // Letters and the punctuation of slots 52 to 61, or a space (blank).
        for (const char* c = kIntroCaptions[i]; *c; ++c) {
            const int32_t g = TextWriter::glyphIndex(*c);
            EXPECT_TRUE(*c == ' ' || (g >= 0 && g < 62)) << "'" << *c << "' in line " << i + 1;
        }
    }
    EXPECT_STREQ(kIntroCaptions[7], "QUILLMARA");
}

// Each line in the middle of its hold is whole on screen: no letter past the
// view's side edges (blanks may lie outside).
TEST(IntroCaptions, EveryLineAtRestLiesInsideTheView) {
    const double holds[8] = {6.0, 9.2, 13.2, 17.2, 21.2, 24.2, 27.2, 32.2};
    for (size_t i = 0; i < 8; ++i) {
        IntroRig rig;
        rig.frameAt(holds[i]);
        std::vector<const RecordedCall*> quads = rig.quadDraws();
        ASSERT_EQ(quads.size(), 3 + std::strlen(kIntroCaptions[i])) << kIntroCaptions[i];
        quads.erase(quads.begin(), quads.begin() + 3);  // the background and the logo
        EXPECT_LE(farthestPastTheSides(quads, rig.demo.glyphTable[254]->texture), 0.0f)
            << "\"" << kIntroCaptions[i] << "\"";
    }
}

TEST(IntroSwitch, OnTheFirstFramePastThirtyFourSeconds) {
    IntroRig rig(true);
    rig.frameAt(34.0);
    EXPECT_EQ(rig.demo.currentKey, 10);
    rig.frameAt(34.001);
    EXPECT_EQ(rig.demo.currentKey, 8);
    // That frame was drawn in full before the hand-over, the title in its hold.
    EXPECT_EQ(rig.quadDraws().size(), 3u + 9u);
}

TEST(IntroClock, DemoTimeStartsAtTheIntrosEntry) {
    SceneRig rig(50);
    rig.moveTo(12.0);  // time spent before the intro: loading, an earlier pass
    rig.demo.switchScene(10);
    rig.moveTo(13.0);
    rig.demo.frame();
    EXPECT_DOUBLE_EQ(rig.demo.demoTime, 1.0);
}

TEST(IntroLeave, KeepsTheFontForTheTitleAndReleasesTheRest) {
    IntroRig rig(true);
    for (size_t i = 0; i < 62; ++i)
        ASSERT_NE(rig.demo.glyphTable[i], nullptr) << i;
    ASSERT_NE(rig.demo.glyphTable[254], nullptr);
    rig.frameAt(34.5);  // hands over
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    for (size_t i = 0; i < 62; ++i)
        EXPECT_NE(rig.demo.glyphTable[i], nullptr) << i;
    EXPECT_EQ(rig.demo.glyphTable[254], nullptr);
    const IntroState& s = rig.demo.state<IntroState>();
    EXPECT_EQ(s.logo, nullptr);
    EXPECT_EQ(s.background, nullptr);
    EXPECT_EQ(s.discTexture, nullptr);
    EXPECT_EQ(s.disc, nullptr);
    for (const auto& caption : s.captions)
        EXPECT_EQ(caption, nullptr);
}

}  // namespace
}  // namespace qm
