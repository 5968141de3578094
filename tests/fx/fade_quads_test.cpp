#include <gtest/gtest.h>

#include "fx/alpha_fade_quad.h"
#include "fx/depth_fade_quad.h"
#include "fx/fade_quad.h"
#include "fx/zoom_fade_quad.h"
#include "fx_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

// Rates chosen to be exact in binary: fade-in 255 ms is one grey level per
// millisecond, fade-out 510 ms half a level. start 1000: fade-in to 1255,
// hold to 2255, fade-out to 2765.
constexpr uint32_t kStart = 1000, kIn = 255, kHold = 1000, kOut = 510;

struct QuadRig : FxRig {
    LQuad scratchQuad = unitQuad();
    std::unique_ptr<Texture> picture = makeTexture();

    // Draws at each time in turn; returns the grey of the last draw's first
    // vertex, or -1 when the last time drew nothing.
    template <typename Quad>
    int64_t drawAt(Quad& quad, std::initializer_list<uint32_t> times) {
        int64_t grey = -1;
        for (uint32_t t : times) {
            mark();
            quad.draw(t, *picture);
            const auto d = draws();
            grey = d.empty() ? -1 : int64_t(d[0]->vertexAs<D3DLVERTEX>()[0].color & 0xFF);
        }
        return grey;
    }
};

TEST(FadeQuad, GreyAtSampledTimes) {
    struct Case {
        uint32_t t;
        int64_t grey;  // -1: nothing drawn
        bool textureSet;
    };
    const Case cases[] = {
        {999, -1, false},  {1000, -1, true},  // the start: texture set, nothing drawn
        {1001, 1, true},   {1100, 100, true},
        {1254, 254, true}, {2255, 255, true},  // fade-out from (2765 - 2255) / 2
        {2500, 132, true},                     // 132.5
        {2764, 0, true},                       // 0.5
        {2765, 0, true},                       // endMs: grey 0
        {2766, -1, false},
    };
    for (const Case& c : cases) {
        QuadRig rig;
        FadeQuad quad(rig.scratchQuad);
        quad.setDevice(rig.rd.device);
        quad.setup(kStart, kIn, kHold, kOut, 0, 0, 1, 1);
        EXPECT_EQ(rig.drawAt(quad, {c.t}), c.grey) << "t " << c.t;
        EXPECT_EQ(rig.rec.countOf(CallKind::SetTexture), c.textureSet ? 1u : 0u) << "t " << c.t;
        if (c.textureSet) {
            EXPECT_EQ(rig.rec.state().textures[0], rig.picture->texture);
        }
    }
}

TEST(FadeQuad, HoldKeepsTheLastColours) {
    struct Case {
        std::initializer_list<uint32_t> times;
        int64_t grey;
    };
    const Case cases[] = {
        {{1100, 1500}, 100},  // the last fade-in frame's grey
        {{1100, 1200, 2000}, 200},
        {{1500}, 255},        // no fade-in frame: the template's white
        {{1000, 1500}, 255},  // the start frame paints nothing
    };
    for (const Case& c : cases) {
        QuadRig rig;
        FadeQuad quad(rig.scratchQuad);
        quad.setDevice(rig.rd.device);
        quad.setup(kStart, kIn, kHold, kOut, 0, 0, 1, 1);
        EXPECT_EQ(rig.drawAt(quad, c.times), c.grey);
        EXPECT_EQ(rig.verticesOf(0)[3].color, uint32_t(c.grey) * 0x010101u);
    }
}

TEST(FadeQuad, OneMillisecondFadeInShowsTheTemplateColour) {
    QuadRig rig;
    FadeQuad quad(rig.scratchQuad);
    quad.setDevice(rig.rd.device);
    quad.setup(57000, 1, 100, 1000, 0, 0, 3.5f, 3.5f);
    for (uint32_t t : {57001u, 57050u, 57100u}) {
        EXPECT_EQ(rig.drawAt(quad, {t}), 255) << "t " << t;
        EXPECT_EQ(rig.verticesOf(0)[0].color, 0x00FFFFFFu);
    }
}

TEST(FadeQuad, SetupPlacesTheQuad) {
    struct Case {
        float offsetX, offsetY, scaleX, scaleY;
        float left, right, bottom, top;
    };
    const Case cases[] = {
        {0, 0, 3.5f, 3.5f, -3.5f, 3.5f, -3.5f, 3.5f},
        // the group logo: x -1.184 to 0.416, y -1.52 to 0.08
        {-0.48f, -0.9f, 0.8f, 0.8f, -1.184f, 0.416f, -1.52f, 0.08f},
    };
    for (const Case& c : cases) {
        QuadRig rig;
        FadeQuad quad(rig.scratchQuad);
        quad.setDevice(rig.rd.device);
        quad.setup(kStart, kIn, kHold, kOut, c.offsetX, c.offsetY, c.scaleX, c.scaleY);
        rig.drawAt(quad, {1500});
        const D3DLVERTEX* v = rig.verticesOf(0);
        EXPECT_NEAR(v[0].x, c.right, 1e-5);
        EXPECT_NEAR(v[0].y, c.top, 1e-5);
        EXPECT_NEAR(v[3].x, c.left, 1e-5);
        EXPECT_NEAR(v[3].y, c.bottom, 1e-5);
        EXPECT_FLOAT_EQ(v[1].tv, 0.002f);  // texture coordinates untouched
    }
}

TEST(FadeQuad, SetupTwicePlacesTwice) {
    QuadRig rig;
    FadeQuad quad(rig.scratchQuad);
    quad.setup(kStart, kIn, kHold, kOut, 0, 0, 2, 2);
    quad.setup(kStart, kIn, kHold, kOut, 0, 0, 2, 2);
    EXPECT_FLOAT_EQ(quad.quad[0].x, 4);
    EXPECT_FLOAT_EQ(quad.quad[3].y, -4);
}

// Offset x 0.5 on the unit quad: placed x 1.5 (vertices 0, 1) and -0.5
// (vertices 2, 3) about centre 0.5, stretch 2 to start with.
TEST(ZoomFadeQuad, StretchAtSampledFrames) {
    struct Case {
        uint32_t t;
        float zoom;
        float right, left;  // vertex 0's and 2's x: 0.5 + zoom and 0.5 - zoom
        int64_t grey;
    };
    // One sequence of frames: each row is drawn after the ones above it.
    const Case frames[] = {
        {1000, 2.0f, 1.5f, -0.5f, -1},      // start: still as placed
        {1051, 2.6f, 3.1f, -2.1f, 51},      // 2 - 2 x 51 / 255 + 1
        {1204, 1.52f, 2.02f, -1.02f, 204},  // 2.6 - 2.6 x 0.8 + 1
        {1600, 1.52f, 2.02f, -1.02f, 204},  // hold: x and colours stay
        {2500, 1.52f, 2.02f, -1.02f, 132},  // fade-out: grey only
    };
    QuadRig rig;
    ZoomFadeQuad quad(rig.scratchQuad);
    quad.setDevice(rig.rd.device);
    quad.setup(kStart, kIn, kHold, kOut, 0.5f, 0, 1, 1);
    EXPECT_FLOAT_EQ(quad.baseX[0], 1.5f);
    EXPECT_FLOAT_EQ(quad.baseX[2], -0.5f);
    EXPECT_FLOAT_EQ(quad.centreX, 0.5f);
    for (const Case& f : frames) {
        EXPECT_EQ(rig.drawAt(quad, {f.t}), f.grey) << "t " << f.t;
        EXPECT_NEAR(quad.zoom, f.zoom, 1e-5) << "t " << f.t;
        EXPECT_NEAR(quad.quad[0].x, f.right, 1e-5) << "t " << f.t;
        EXPECT_NEAR(quad.quad[2].x, f.left, 1e-5) << "t " << f.t;
        EXPECT_FLOAT_EQ(quad.quad[0].y, 1);  // y never changes
    }
}

TEST(ZoomFadeQuad, SettlesALittleAboveOneAtFullFrameRate) {
    QuadRig rig;
    ZoomFadeQuad quad(rig.scratchQuad);
    quad.setDevice(rig.rd.device);
    quad.setup(kStart, kIn, kHold, kOut, 0, 0, 1, 1);
    rig.drawAt(quad, {1001});
    EXPECT_GT(quad.zoom, 2.0f);  // grows while the grey is small
    for (uint32_t t = 1002; t < 1255; ++t)
        quad.draw(t, *rig.picture);
    // The last frame's grey is 254: the stretch sinks towards 255 / 254.
    EXPECT_GT(quad.zoom, 1.0f);
    EXPECT_LT(quad.zoom, 1.01f);
}

TEST(DepthFadeQuad, FlightAtSampledFrames) {
    struct Case {
        uint32_t t;
        float depth;
        int64_t grey;
    };
    const Case frames[] = {
        {1000, 10.0f, -1},  // start: nothing moves
        {1051, 8.0f, 51},   // 10 - 10 x 51 / 255
        {1204, 1.6f, 204},  // 8 x (1 - 0.8)
        {1600, 1.6f, 204},  // hold
        {2500, 1.6f, 132},  // fade-out: grey only
    };
    QuadRig rig;
    DepthFadeQuad quad(rig.scratchQuad);
    quad.setDevice(rig.rd.device);
    quad.setup(kStart, kIn, kHold, kOut, 0, 0, 1, 1);
    for (const D3DLVERTEX& v : quad.quad)
        EXPECT_FLOAT_EQ(v.z, 10);
    for (const Case& f : frames) {
        EXPECT_EQ(rig.drawAt(quad, {f.t}), f.grey) << "t " << f.t;
        EXPECT_NEAR(quad.depth, f.depth, 1e-5) << "t " << f.t;
        for (const D3DLVERTEX& v : quad.quad)
            EXPECT_NEAR(v.z, f.depth, 1e-5) << "t " << f.t;
    }
}

TEST(DepthFadeQuad, SettlesOnTheScreenPlane) {
    QuadRig rig;
    DepthFadeQuad quad(rig.scratchQuad);
    quad.setDevice(rig.rd.device);
    quad.setup(kStart, kIn, kHold, kOut, 0, 0, 1, 1);
    for (uint32_t t = 1001; t < 1255; ++t)
        quad.draw(t, *rig.picture);
    EXPECT_GE(quad.depth, 0.0f);
    EXPECT_LT(quad.depth, 1e-6f);
}

// start 1000, duration 510: rate one half level per millisecond.
TEST(AlphaFadeQuad, GreyByMode) {
    struct Case {
        int32_t mode;
        uint32_t t;
        int64_t grey;  // -1: nothing drawn
    };
    const Case cases[] = {
        {1, 1001, 254},                                                  // 254.5 left
        {1, 1010, 250}, {1, 1255, 127}, {1, 1510, 0},                    // fade-out ends black
        {0, 1001, 1},   {0, 1010, 5},   {0, 1255, 128}, {0, 1510, 255},  // fade-in ends white
        {2, 1255, -1},  {-1, 1255, -1},                                  // other modes draw nothing
    };
    for (const Case& c : cases) {
        QuadRig rig;
        AlphaFadeQuad quad(rig.scratchQuad);
        quad.setDevice(rig.rd.device);
        quad.setup(1000, 510, 1, 1, c.mode);
        EXPECT_EQ(rig.drawAt(quad, {c.t}), c.grey) << "mode " << c.mode << " t " << c.t;
    }
}

TEST(AlphaFadeQuad, LeavesItsBlendFactorsSetInsideTheWindow) {
    struct Case {
        uint32_t t;
        int32_t mode;
        bool statesSet;
        size_t draws;
    };
    const Case cases[] = {
        {999, 1, false, 0}, {1000, 1, true, 0}, {1200, 1, true, 1},
        {1200, 5, true, 0}, {1510, 0, true, 1}, {1511, 0, false, 0},
    };
    for (const Case& c : cases) {
        QuadRig rig;
        rig.rec.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        rig.rec.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        AlphaFadeQuad quad(rig.scratchQuad);
        quad.setDevice(rig.rd.device);
        quad.setup(1000, 510, 1, 1, c.mode);
        rig.drawAt(quad, {c.t});
        EXPECT_EQ(rig.draws().size(), c.draws) << "t " << c.t;
        const uint32_t src = c.statesSet ? D3DBLEND_SRCALPHA : D3DBLEND_ONE;
        const uint32_t dest = c.statesSet ? D3DBLEND_SRCCOLOR : D3DBLEND_ONE;
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_SRCBLEND, src)) << "t " << c.t;
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_DESTBLEND, dest)) << "t " << c.t;
        EXPECT_EQ(rig.rec.state().textures[0], c.statesSet ? rig.picture->texture : nullptr);
        if (c.draws) {
            const auto& state = rig.draws()[0]->state;
            EXPECT_TRUE(stateIs(state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_SRCALPHA)));
            EXPECT_TRUE(stateIs(state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
        }
    }
}

TEST(AlphaFadeQuad, SetupScalesTheTemplate) {
    QuadRig rig;
    AlphaFadeQuad quad(rig.scratchQuad);
    quad.setup(156000, 6000, 3.5f, 3.0f, AlphaFadeQuad::kFadeIn);
    EXPECT_EQ(quad.endMs, 162000u);
    EXPECT_FLOAT_EQ(quad.quad[0].x, 3.5f);
    EXPECT_FLOAT_EQ(quad.quad[0].y, 3.0f);
    EXPECT_FLOAT_EQ(quad.quad[3].x, -3.5f);
    EXPECT_FLOAT_EQ(quad.quad[3].y, -3.0f);
}

}  // namespace
}  // namespace qm
