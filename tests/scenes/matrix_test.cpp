#include "scenes/matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/scenes/timed_scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

using namespace timed_scene;

struct MatrixRig : Rig {
    explicit MatrixRig(double entry = 287.0) : Rig(9, matrixFrame, matrixEnter, matrixLeave) {
        enterAt(9, entry);
    }
    MatrixState& s() { return demo.state<MatrixState>(); }
};

TEST(Matrix, EnterSetsStatesCameraQuadAndRain) {
    MatrixRig rig;
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ZENABLE, 0u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_NONE)));
    // Panels and glyphs add with the factors the water scene left.
    EXPECT_FALSE(rig.renderStateSet(D3DRENDERSTATE_SRCBLEND));
    EXPECT_FALSE(rig.renderStateSet(D3DRENDERSTATE_DESTBLEND));
    EXPECT_EQ(rig.rd.display.clearColour, 0u);
    EXPECT_EQ(rig.rd.eye.z, 4.5f);
    EXPECT_EQ(rig.rd.nearPlane, 0.05f);
    EXPECT_EQ(rig.rd.farPlane, 20.0f);

    struct Corner {
        float x, y, tu, tv;
    };
    const Corner corners[4] = {{0.2f, 0.2f, 0.002f, 0.998f},
                               {0.2f, -0.2f, 0.002f, 0.002f},
                               {-0.2f, 0.2f, 0.998f, 0.998f},
                               {-0.2f, -0.2f, 0.998f, 0.002f}};
    const MatrixState& s = rig.s();
    ASSERT_TRUE(s.rain);
    for (int i = 0; i < 4; ++i) {
        // The rain copied the quad as enter left it.
        const D3DLVERTEX& v = s.rain->quad[i];
        EXPECT_EQ(v.x, corners[i].x) << i;
        EXPECT_EQ(v.y, corners[i].y) << i;
        EXPECT_EQ(v.z, 0.0f) << i;
        EXPECT_EQ(v.color, 0x00FFFFFFu) << i;
        EXPECT_EQ(v.tu, corners[i].tu) << i;
        EXPECT_EQ(v.tv, corners[i].tv) << i;
    }
    EXPECT_EQ(s.rain->startMs, 291500u);
    EXPECT_EQ(s.rain->fadeInEndMs, 292000u);
    EXPECT_EQ(s.rain->holdEndMs, 293500u);
    EXPECT_EQ(s.rain->endMs, 294000u);
    EXPECT_EQ(s.rain->speed, 0.009f);
    EXPECT_EQ(s.rain->columnCount, 250u);
    EXPECT_EQ(s.enterTime, 287.0);
    EXPECT_TRUE(s.panel1 && s.panel2);
    for (const auto& glyph : s.glyphs)
        EXPECT_TRUE(glyph);
}

// Brightness from the entry at 287 s: fade in to 288, hold, fade out from
// 295 over 2 s.
TEST(Matrix, PanelBrightness) {
    struct Case {
        std::vector<double> frames;  // the last is checked
        int32_t grey;
    };
    const Case cases[] = {
        {{287.0}, 0},           // the entry time itself: b as left, 0 at first
        {{287.25}, 63},         // 0.25
        {{287.5}, 127},         // 0.5
        {{287.5, 287.0}, 127},  // a frame at the entry time keeps the last value
        {{288.0}, 255},         // the fade-in branch reaches 1
        {{288.001}, 255},       // the hold
        {{291.0}, 255},         // the hold
        {{295.0}, 255},         // not yet past 295
        {{295.5}, 191},         // 1 - 0.25
        {{296.0}, 127},         // 0.5
        {{296.9}, 12},          // 0.05
        {{297.0}, 0},           // black, the frame that hands over
    };
    for (const Case& c : cases) {
        MatrixRig rig;
        for (double t : c.frames)
            rig.frameAt(t);
        const auto draws = rig.quadDraws();
        ASSERT_GE(draws.size(), 2u);
        EXPECT_EQ(quadGrey(*draws[0]), c.grey) << "t " << c.frames.back();
        EXPECT_EQ(quadGrey(*draws[1]), c.grey) << "t " << c.frames.back();
    }
}

TEST(Matrix, BrightnessCarriesOverToTheNextPass) {
    struct Case {
        double lastFrameOfPass;
        int32_t grey;  // at the next pass's first frame, at its entry time
    };
    const Case cases[] = {
        {297.0, 0},    // a pass that ran to its end left black
        {287.5, 127},  // one cut short at half brightness
    };
    for (const Case& c : cases) {
        MatrixRig rig;
        rig.frameAt(c.lastFrameOfPass);
        rig.enterAt(2, 297.5);
        rig.enterAt(9, 287.0);
        rig.frameAt(287.0);
        const auto draws = rig.quadDraws();
        ASSERT_GE(draws.size(), 2u);
        EXPECT_EQ(quadGrey(*draws[0]), c.grey) << c.lastFrameOfPass;
    }
}

// The panels at w = (t - 288) x 6 / 7 + 1: the first from w - 4.5 to w + 4.5,
// the second 9 further along -x, both 12 tall at z -1.
TEST(Matrix, PanelsSlideSideBySide) {
    struct Case {
        double t;
        float w;
    };
    const Case cases[] = {
        {287.0, 1 - 6.0f / 7}, {288.0, 1}, {291.5, 4}, {295.0, 7}, {297.0, 8.7142857f}};
    for (const Case& c : cases) {
        MatrixRig rig;
        // Taken before the frame: the one at 297 s hands over and releases them.
        const Direct3DTexture* textures[2] = {rig.s().panel1->texture, rig.s().panel2->texture};
        rig.frameAt(c.t);
        const auto draws = rig.quadDraws();
        ASSERT_GE(draws.size(), 2u);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(testing::Message() << "t " << c.t << " panel " << p + 1);
            const float right = c.w + 4.5f - 9.0f * float(p);
            const float xs[4] = {right, right, right - 9, right - 9};
            const float ys[4] = {-6, 6, -6, 6};
            const D3DLVERTEX* v = draws[p]->vertexAs<D3DLVERTEX>();
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(v[i].x, xs[i], 1e-4);
                EXPECT_EQ(v[i].y, ys[i]);
                EXPECT_EQ(v[i].z, -1.0f);
            }
            // The texture corners stay as enter set them.
            EXPECT_EQ(v[0].tu, 0.002f);
            EXPECT_EQ(v[0].tv, 0.998f);
            EXPECT_EQ(v[3].tu, 0.998f);
            EXPECT_EQ(v[3].tv, 0.002f);
            EXPECT_EQ(drawTexture(*draws[p]), textures[p]);
            EXPECT_EQ(draws[p]->draw().primitive, uint32_t(D3DPT_TRIANGLESTRIP));
            EXPECT_EQ(draws[p]->vertexCount, 4u);
        }
    }
}

// The rain falls only from 291.5 s to 294 s, after the panels, with the
// scene's nine glyphs: length + 2 glyphs a column, the last drawn twice.
TEST(Matrix, GlyphRainOverThePanels) {
    struct Case {
        double t;
        bool raining;
    };
    const Case cases[] = {{291.0, false}, {291.5, false}, {291.6, true},
                          {293.0, true},  {294.0, true},  {294.1, false}};
    for (const Case& c : cases) {
        MatrixRig rig;
        size_t glyphStrips = 0;
        for (const GlyphRain::Column& col : rig.s().rain->columns)
            glyphStrips += size_t(col.length) + 3;
        rig.frameAt(c.t);
        const auto draws = rig.quadDraws();
        EXPECT_EQ(draws.size(), 2 + (c.raining ? glyphStrips : 0)) << "t " << c.t;
        const MatrixState& s = rig.s();
        for (size_t i = 2; i < draws.size(); ++i) {
            const Direct3DTexture* texture = drawTexture(*draws[i]);
            const bool ofTheTable =
                std::any_of(s.glyphs.begin(), s.glyphs.end(),
                            [&](const auto& g) { return g->texture == texture; });
            ASSERT_TRUE(ofTheTable) << "t " << c.t << " strip " << i;
        }
    }
}

TEST(Matrix, HandsOverToKey2AtAndPast297) {
    struct Case {
        double t;
        int32_t key;
    };
    const Case cases[] = {{296.99, 9}, {297.0, 2}, {297.05, 2}};
    for (const Case& c : cases) {
        MatrixRig rig;
        rig.frameAt(c.t);
        EXPECT_EQ(rig.demo.currentKey, c.key) << "t " << c.t;
        // The frame that switches still draws its panels.
        EXPECT_GE(rig.quadDraws().size(), 2u) << "t " << c.t;
    }
}

TEST(Matrix, LeaveEvictsReleasesAndStopsBlending) {
    MatrixRig rig;
    rig.frameAt(297.0);  // switches to key 2
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    const MatrixState& s = rig.s();
    EXPECT_FALSE(s.panel1 || s.panel2 || s.rain);
    for (const auto& glyph : s.glyphs)
        EXPECT_FALSE(glyph);
}

}  // namespace
}  // namespace qm
