/*
 * Plays the scene that follows the intro on a virtual clock and reads back the draw calls, device
 * states and scene state it leaves. TitleRig runs the hand-over at 34.5 s, so the times in most
 * tests are demo times with 34.5 as the scene's zero. Each frameAt clears the recording and runs
 * one frame, so the draws read afterwards belong to that frame alone. The clock never goes back,
 * so times must rise within a rig; tables of cases build a fresh rig per row, which keeps a row
 * independent of earlier frames.
 */
#include "scenes/title.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/scene.h"
#include "scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

// The intro hands over on its frame at 34.5 s, so the title's entry time is
// 34.5 exactly; the clock runs at 1000 ticks a second.
struct TitleRig : SceneRig {
    // The clock jumps from 0 to 34.5 s in one frame: the intro finds its end time passed and
    // switches, which leaves the title entered but not yet drawn. A frameAt(34.5) after this
    // doesn't move the clock and draws the title's first frame.
    explicit TitleRig(bool loop = false) : SceneRig(1000, loop) {
        start();
        frameAt(34.5);
        EXPECT_EQ(demo.currentKey, 8);
    }

    // The pointers lead into the recorder's calls, so use them before the next frameAt clears
    // those.
    std::vector<const RecordedCall*> drawsOfFormat(uint32_t fvf) const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : draws())
            if (d->kind == CallKind::DrawPrimitive && d->draw().fvf == fvf) out.push_back(d);
        return out;
    }
    // The overlay quad is the one draw in its format that asks for no lighting.
    const RecordedCall* maskDraw() const {
        // Null means the overlay wasn't drawn in this frame, which the mask test expects from 36.5
        // s on.
        for (const RecordedCall* d : drawsOfFormat(D3DFVF_COLORTEX2))
            if (d->draw().flags == D3DDP_DONOTLIGHT) return d;
        return nullptr;
    }
};

TEST(TitleEnter, CameraStatesAndEntryTime) {
    TitleRig rig;
    EXPECT_FLOAT_EQ(rig.demo.state<TitleState>().enterTime, 34.5f);
    EXPECT_EQ(rig.rd.display.clearColour, 0u);
    const DeviceState& s = rig.rec.state();
    EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_CW)));
    EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_ZENABLE, 1u));
    EXPECT_EQ(rig.rd.nearPlane, 0.3f);
    EXPECT_EQ(rig.rd.farPlane, 28.0f);
    EXPECT_EQ(rig.demo.caveScene->currentCamera, rig.demo.caveScene->cameras.at(0));
}

TEST(TitleFrame, CaveDrawnAtTheHalfFrameSinceEntry) {
    const struct {
        double t;
        uint32_t frame;
    } cases[] = {
        {34.5, 0},    // the first frame of the scene, if drawn at entry time
        {35.0, 33},   // 0.5 s x 66
        {44.5, 660},  // 10 s
        {57.969, 1548},
    };
    for (const auto& c : cases) {
        TitleRig rig;
        rig.frameAt(c.t);
        const Scene& cave = *rig.demo.caveScene;
        const Camera& camera = *cave.cameras.at(0);
        ASSERT_FALSE(camera.positionTrack.empty());
        // The frame is the whole part of (t - 34.5) x 66: 57.969 gives 23.469 x 66 = 1548.95, so
        // 1548. The modulo keeps the index inside one run of the cave's animation. The comparison
        // is exact because the camera must sit on a track record, not between two.
        const TrackRecord& eye = camera.positionTrack[c.frame % cave.frameCount];
        EXPECT_EQ(cave.cameraPosition.x, eye.x) << "t " << c.t;
        EXPECT_EQ(cave.cameraPosition.y, eye.y) << "t " << c.t;
        EXPECT_EQ(cave.cameraPosition.z, eye.z) << "t " << c.t;
    }
}

TEST(TitleMask, SpinningOverlayOnlyInTheFirstTwoSeconds) {
    const struct {
        double t;
        bool drawn;
        uint32_t grey;  // u x 255, u = (t - t0) / 2
    } cases[] = {
        {35.0, true, 63},     // u = 0.25
        {36.49, true, 253},   // u = 0.995
        {36.498, true, 254},  // the brightest it gets
        {36.5, false, 0},     // u = 1
        {40.0, false, 0},
    };
    for (const auto& c : cases) {
        TitleRig rig;
        rig.frameAt(c.t);
        const RecordedCall* mask = rig.maskDraw();
        // A wrong presence ends the test here, so the null check below only passes over rows that
        // expect no overlay.
        ASSERT_EQ(mask != nullptr, c.drawn) << "t " << c.t;
        if (!mask) continue;
        EXPECT_EQ(mask->draw().primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(mask->vertexCount, 4u);
        // The quad grows while it brightens: at 35.0 s u is 0.25 and half is 0.2 x 2.45 = 0.49,
        // and it nears 0.64 as u nears 1.
        const double u = (c.t - 34.5) * 0.5;
        const float half = float(0.2 * (u + 2.2));
        const float xs[4] = {half, half, -half, -half}, ys[4] = {half, -half, half, -half};
        const float us[4] = {1, 1, 0, 0}, vs[4] = {0, 1, 0, 1};
        const D3DCOLORTEX2VERTEX* v = mask->vertexAs<D3DCOLORTEX2VERTEX>();
        for (int i = 0; i < 4; ++i) {
            // The multiplication copies the grey into red, green and blue and leaves alpha 0: 63
            // (0x3F) becomes 0x003F3F3F. Grey is cut, not rounded, as 0.25 x 255 = 63.75 gives 63.
            EXPECT_EQ(v[i].diffuse, c.grey * 0x00010101u) << "t " << c.t;
            EXPECT_NEAR(v[i].x, xs[i], 1e-6);
            EXPECT_NEAR(v[i].y, ys[i], 1e-6);
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_EQ(v[i].tu1, us[i]);
            EXPECT_EQ(v[i].tv1, vs[i]);
            EXPECT_EQ(v[i].specular, 0u);
        }
        const DeviceState& s = mask->state;
        EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_SRCALPHA)));
        EXPECT_TRUE(stateIs(s, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
        // Its own camera, 0.3 in front, rolled by t: the view's first row
        // turns with the roll.
        EXPECT_NEAR(s.view._43, 0.3, 1e-5);
        EXPECT_NEAR(std::fabs(s.view._11), std::fabs(std::cos(c.t)), 1e-4);
    }
}

TEST(TitleFrame, StackDepthAndStatesAfterEveryFrame) {
    // One time for each mix of layers: overlay and caption at 35.0, neither of them nor the flash
    // at 40.0, the flash at 57.3. One rig runs through all three, so a matrix left pushed by any
    // frame shows up in the depth.
    const double times[] = {35.0, 40.0, 57.3};
    TitleRig rig;
    const size_t depth = rig.rd.stackDepth();
    for (double t : times) {
        rig.frameAt(t);
        EXPECT_EQ(rig.rd.stackDepth(), depth) << "t " << t;
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ZENABLE, 1u));
    }
}

TEST(TitleCaption, CarriesTheTitleOnAndFadesAtThirtySeven) {
    // Glyph quads of "QUILLMARA", drawn additively without depth, and their
    // grey: full until 37 s, then fading out over two seconds.
    const struct {
        double t;
        size_t glyphs;
        uint32_t grey;
    } cases[] = {
        {34.6, 9, 255},
        {36.9, 9, 255},
        {38.0, 9, 127},  // (2000 - 999) / 2000 of the fade-out left
        {39.1, 0, 0},
    };
    for (const auto& c : cases) {
        TitleRig rig;
        rig.frameAt(c.t);
        size_t glyphs = 0;
        for (const RecordedCall* d : rig.drawsOfFormat(D3DFVF_LVERTEX)) {
            // Caption and flash share a vertex format, so position tells them apart: the flash's
            // first corner is at x = 3.5.
            if (d->vertexAs<D3DLVERTEX>()[0].x > 3) continue;  // the flash
            ++glyphs;
            EXPECT_EQ(greyOf(d->vertexAs<D3DLVERTEX>()[0].color), c.grey) << "t " << c.t;
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ZENABLE, 0u));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
            EXPECT_NEAR(d->state.view._43, 1.0, 1e-5);
        }
        EXPECT_EQ(glyphs, c.glyphs) << "t " << c.t;
    }
}

TEST(TitleCaption, SameGlyphsInTheSamePlaceAcrossTheSwitch) {
    // A plain SceneRig, because TitleRig would already be past the intro. The hand-over comes at
    // 34.001 here, so the title's entry time isn't the 34.5 of the other tests.
    SceneRig rig(1000);
    rig.start();
    rig.frameAt(34.0);  // the intro's last frame
    std::vector<std::vector<D3DLVERTEX>> before;
    // The vertices are copied out, since the next frameAt clears the calls they lie in.
    for (const RecordedCall* d : rig.draws())
        if (d->kind == CallKind::DrawPrimitive)
            before.emplace_back(d->vertexAs<D3DLVERTEX>(), d->vertexAs<D3DLVERTEX>() + 4);
    before.erase(before.begin(), before.begin() + 3);  // background layers and logo
    rig.frameAt(34.001);                               // hands over
    rig.frameAt(34.002);                               // the title's first frame
    std::vector<std::vector<D3DLVERTEX>> after;
    // The format filter leaves out the cave and the overlay; the flash isn't due until 57 s, so
    // only glyphs remain.
    for (const RecordedCall* d : rig.draws())
        if (d->kind == CallKind::DrawPrimitive && d->draw().fvf == D3DFVF_LVERTEX)
            after.emplace_back(d->vertexAs<D3DLVERTEX>(), d->vertexAs<D3DLVERTEX>() + 4);
    ASSERT_EQ(before.size(), 9u);
    ASSERT_EQ(after.size(), 9u);
    for (size_t g = 0; g < 9; ++g)
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(after[g][i].x, before[g][i].x) << g;
            EXPECT_EQ(after[g][i].y, before[g][i].y) << g;
            EXPECT_EQ(after[g][i].z, before[g][i].z) << g;
            EXPECT_EQ(after[g][i].color, before[g][i].color) << g;
        }
}

TEST(TitleFlash, WhiteQuadFromFiftySevenSeconds) {
    const struct {
        double t;
        bool drawn;
        uint32_t grey;
    } cases[] = {
        {56.9, false, 0},
        {57.0, false, 0},   // the start itself is still dark
        {57.3, true, 153},  // 300 of the 500 ms of the fade-in
        {57.6, true, 255},
    };
    for (const auto& c : cases) {
        TitleRig rig;
        rig.frameAt(c.t);
        const RecordedCall* flash = nullptr;
        // No caption glyph can be mistaken for it at these times, as the caption is gone by 39.1
        // s.
        for (const RecordedCall* d : rig.drawsOfFormat(D3DFVF_LVERTEX))
            if (d->vertexAs<D3DLVERTEX>()[0].x == 3.5f) flash = d;
        ASSERT_EQ(flash != nullptr, c.drawn) << "t " << c.t;
        if (!flash) continue;
        const D3DLVERTEX* v = flash->vertexAs<D3DLVERTEX>();
        const float xs[4] = {3.5f, 3.5f, -3.5f, -3.5f}, ys[4] = {3.5f, -3.5f, 3.5f, -3.5f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, xs[i]);
            EXPECT_EQ(v[i].y, ys[i]);
            EXPECT_EQ(greyOf(v[i].color), c.grey) << "t " << c.t;
        }
        EXPECT_TRUE(stateIs(flash->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(flash->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
    }
}

TEST(TitleSwitch, AtCaveFrame1549AfterDrawingIt) {
    TitleRig rig;
    rig.frameAt(57.969);  // frame 1548
    EXPECT_EQ(rig.demo.currentKey, 8);
    rig.frameAt(57.970);  // frame 1549: drawn, then handed over
    EXPECT_EQ(rig.demo.currentKey, 6);
    // The caption has long faded, so what is left in this format is the flash. Finding it proves
    // that the title drew in the same frame that switched away.
    EXPECT_FALSE(rig.drawsOfFormat(D3DFVF_LVERTEX).empty());
}

TEST(TitleLeave, CaveGoesOnTheLastPassOnly) {
    for (bool loop : {false, true}) {
        TitleRig rig(loop);
        // Kept as a bare pointer to show that looping keeps the very same scene rather than
        // loading another. Without loop the scene is gone after the switch, so the pointer is
        // followed only in the loop branch.
        Scene* cave = rig.demo.caveScene.get();
        // 23.5 x 66 = 1551, beyond frame 1549: the switch must also come when a late frame skips
        // that exact number.
        rig.frameAt(58.0);
        ASSERT_EQ(rig.demo.currentKey, 6);
        EXPECT_EQ(rig.demo.caveScene != nullptr, loop) << "loop " << loop;
        if (loop) {
            EXPECT_EQ(rig.demo.caveScene.get(), cave);
            // Its textures stay for the next pass.
            for (const Material& m : cave->materials) {
                if (!m.mapPath.empty()) {
                    EXPECT_NE(m.texture, nullptr) << m.name;
                }
            }
        }
        EXPECT_GE(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
        // Glyphs and the title's own pointers are cleared with or without loop; only the cave
        // outlives the scene.
        for (size_t i = 0; i < 62; ++i)
            EXPECT_EQ(rig.demo.glyphTable[i], nullptr) << i;
        const TitleState& s = rig.demo.state<TitleState>();
        EXPECT_EQ(s.mask, nullptr);
        EXPECT_EQ(s.white, nullptr);
        EXPECT_EQ(s.caption, nullptr);
        EXPECT_EQ(s.flash, nullptr);
    }
}

}  // namespace
}  // namespace qm
