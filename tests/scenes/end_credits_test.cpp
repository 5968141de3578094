/*
 * Checks the end credits from entry to hand-over by running them on a recording device and looking
 * at the draws, device states and music commands that result. CreditsRig enters the scene at a
 * chosen time, runs frames and finds the text grid, the mask and the artwork among the recorded
 * calls. The entry time matters throughout, because the fade-in is measured from it and a late
 * entry skips it. Several tests run their steps in time order on one rig, since the mask keeps its
 * colour between frames. The hand-over tests share a music clock through globals, which must point
 * to a live value before key 10 is entered.
 */
#include "scenes/end_credits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "driver/soundtrack.h"
#include "fx/rand15.h"
#include "tests/scenes/timed_scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

using namespace timed_scene;

// Key 11 runs the end credits; key 10 notes the music's clock when the intro
// is entered, every other row does nothing.
double* gAudioClock = nullptr;
// -1 means that the intro has not been entered, a value the clock does not take in these tests.
double gAudioClockAtIntro = -1;
// Reads through gAudioClock, so a test that lets the scene reach key 10 has to set that pointer
// first.
void introEnter(Demo&) {
    gAudioClockAtIntro = *gAudioClock;
    *gAudioClock += 0.1;  // the intro's entry comes after whatever the credits did
}

struct CreditsRig : Rig {
    CreditsRig() : Rig(table()) {}
    // Static because its result is an argument to the base constructor, at which point no member
    // function may be called on the object.
    static SceneTable table() {
        SceneTable t = tableWith(11, endCreditsFrame, endCreditsEnter, endCreditsLeave);
        // Index 9 holds the row of key 10. Only its enter function differs from an idle row.
        t[9] = {10, doNothing, introEnter, doNothing};
        return t;
    }
    EndCreditsState& s() { return demo.state<EndCreditsState>(); }
    // The clock is set before the switch because entry stores the current time as tEnter, on which
    // the fade-in depends. This one-argument form hides the rig's own enterAt, which also takes a
    // key.
    void enterAt(double seconds) {
        clock.setSeconds(seconds);
        demo.switchScene(11);
    }
    // A frame; returns its flicker r, read ahead from the program's generator.
    float frameAt(double seconds) {
        // Has to be read before the frame runs, since the frame draws the same number and moves
        // the generator on.
        const float r = float(rand15Ahead().next()) / 32767.0f;
        clock.setSeconds(seconds);
        // Clearing first means that the finders below see this frame alone. Pointers they returned
        // for an earlier frame should not be used after this.
        rec.clearCalls();
        demo.frame();
        return r;
    }
    const RecordedCall* gridDraw() const {
        const auto d = rec.callsOf(CallKind::DrawIndexedPrimitiveVB);
        return d.empty() ? nullptr : d.front();
    }
    // The mask: the one 0x2C2 strip of the frame.
    const RecordedCall* maskDraw() const {
        for (const RecordedCall* d : rec.callsOf(CallKind::DrawPrimitive))
            if (d->draw().fvf == D3DFVF_COLORTEX2) return d;
        return nullptr;
    }
    const RecordedCall* artworkDraw() const {
        // Told apart by vertex format: the artwork is the lit strip, and the closing picture, with
        // its own format, is matched by neither finder.
        for (const RecordedCall* d : rec.callsOf(CallKind::DrawPrimitive))
            if (d->draw().fvf == D3DFVF_VERTEX) return d;
        return nullptr;
    }
};

// ---- enter

TEST(EndCreditsEnter, CameraQuadsGridAndStates) {
    CreditsRig rig;
    rig.enterAt(395.1);
    EXPECT_EQ(rig.rd.eye.z, 0.6f);
    EXPECT_EQ(rig.rd.nearPlane, 0.01f);
    EXPECT_EQ(rig.rd.farPlane, 10.0f);
    EXPECT_FLOAT_EQ(rig.rec.state().view._43, 0.6f);
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ZENABLE, 0u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_FOGENABLE, 0u));
    // The time has passed through the clock, so it is compared with a tolerance.
    EXPECT_NEAR(rig.s().tEnter, 395.1, 1e-6);

    // The corners run right top, right bottom, left top, left bottom, the order a triangle strip
    // needs to cover the quad. The u coordinate grows towards negative x.
    const float xs[4] = {0.6f, 0.6f, -0.6f, -0.6f}, ys[4] = {0.75f, -0.75f, 0.75f, -0.75f};
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) {
        const D3DCOLORTEX2VERTEX& o = rig.demo.overlayQuad[k];
        EXPECT_EQ(o.x, xs[k]);
        EXPECT_EQ(o.y, ys[k]);
        EXPECT_EQ(o.z, 0);
        // White with an alpha of 0. The mask's blending takes its alpha from here, so an opaque
        // white would add the picture on top instead of just multiplying.
        EXPECT_EQ(o.diffuse, 0x00FFFFFFu);
        EXPECT_EQ(o.specular, 0u);
        EXPECT_EQ(o.tu1, us[k]);
        EXPECT_EQ(o.tv1, vs[k]);
        EXPECT_EQ(o.tu2, 0);
        EXPECT_EQ(o.tv2, 0);
        const D3DVERTEX& l = rig.demo.litQuad[k];
        EXPECT_EQ(l.x, xs[k]);
        EXPECT_EQ(l.y, ys[k]);
        EXPECT_EQ(l.z, 0);
        EXPECT_EQ(l.nx, 0);
        EXPECT_EQ(l.ny, 0);
        EXPECT_EQ(l.nz, 1);
        EXPECT_EQ(l.tu, us[k]);
        EXPECT_EQ(l.tv, vs[k]);
    }
    // The closing picture: 1.3 times the 0.4 x 0.6 quad, 431.5 s to 438.5 s.
    const FadeQuad& closing = *rig.s().closingQuad;
    EXPECT_EQ(closing.startMs, 431500u);
    EXPECT_EQ(closing.endMs, 438500u);
    // Half of 1.3 x 0.4 is 0.26 and half of 1.3 x 0.6 is 0.39.
    const float cx[4] = {0.26f, 0.26f, -0.26f, -0.26f}, cy[4] = {0.39f, -0.39f, 0.39f, -0.39f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(closing.quad[k].x, cx[k]);
        EXPECT_FLOAT_EQ(closing.quad[k].y, cy[k]);
    }
}

// i counts along x and j along y, each from 0 to 10.
struct GridVertexCase {
    int i, j;
    float x, y, tu2, tv2;
};

TEST(EndCreditsEnter, GridSpansTheViewWithItsSecondCoordinates) {
    CreditsRig rig;
    rig.enterAt(395.1);
    const D3DCOLORTEX2VERTEX* v = rig.s().grid->lock();
    rig.s().grid->unlock();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(rig.s().grid->n, 10);
    // 10 x 10 cells of two triangles with three indices each make 600.
    EXPECT_EQ(rig.s().grid->indexCount, 600);
    const GridVertexCase cases[] = {
        {0, 0, -1.44f, -1.6f, 0.3f, 1.3f},
        {10, 10, 1.76f, 1.6f, 1.3f, 0.3f},
        {5, 5, 0.16f, 0, 0.8f, 0.8f},
        {3, 7, -0.48f, 0.64f, 0.6f, 0.6f},
    };
    for (const GridVertexCase& c : cases) {
        // Rows hold 11 vertices, one more than the cells. For i = 3, j = 7 this is vertex 80, at x
        // = (0.3 - 0.5) x 3.2 + 0.16 = -0.48, with second coordinates 0.3 + 0.3 and 1.3 - 0.7.
        const D3DCOLORTEX2VERTEX& p = v[11 * c.j + c.i];
        SCOPED_TRACE(std::to_string(c.i) + "," + std::to_string(c.j));
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        EXPECT_NEAR(p.y, c.y, 1e-5f);
        EXPECT_NEAR(p.tu2, c.tu2, 1e-6f);
        EXPECT_NEAR(p.tv2, c.tv2, 1e-6f);
        EXPECT_EQ(p.specular, 0u);
    }
}

// ---- the fade factor

struct FadeCase {
    double t, tEnter;
    float f;
};

TEST(EndCreditsFade, InHoldAndOutWithTheirBounds) {
    const FadeCase cases[] = {
        {395.0, 395.0, 0},                        // the entry frame
        {395.5, 395.0, 0.5f}, {396.0, 395.0, 1},  // exactly 396: still the fade-in, at 1
        {396.0, 396.0, 0},                        // 0 / 0
        {397.0, 396.5, 1},                        // a late entry has no fade-in
        {405.0, 395.0, 1},    {415.0, 395.0, 1},  // exactly 415: still the hold
        {420.5, 395.0, 0.5f}, {426.0, 395.0, 0},  // exactly 426: the fade-out's end
    };
    for (const FadeCase& c : cases)
        EXPECT_NEAR(endCreditsFade(c.t, c.tEnter), c.f, 1e-6f)
            << "t " << c.t << " entered " << c.tEnter;
}

// ---- frame

TEST(EndCreditsFrame, TextRipplesScrollsJittersAndFlickers) {
    CreditsRig rig;
    rig.enterAt(395.0);
    // One time each in the fade-in, the hold and the fade-out.
    const double times[] = {395.5, 400.0, 420.5};
    const float fades[] = {0.5f, 1, 0.5f};
    for (int k = 0; k < 3; ++k) {
        const double t = times[k];
        const float r = rig.frameAt(t);
        SCOPED_TRACE("t " + std::to_string(t));
        const RecordedCall* grid = rig.gridDraw();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->draw().primitive, uint32_t(D3DPT_TRIANGLELIST));
        EXPECT_EQ(grid->draw().flags, uint32_t(D3DDP_WAIT));
        EXPECT_EQ(grid->indices.size(), 600u);
        EXPECT_EQ(drawTexture(*grid), rig.s().creditsText->texture);
        const D3DCOLORTEX2VERTEX* v = grid->vertexAs<D3DCOLORTEX2VERTEX>();
        // The flicker dims the text by up to a fifth before the fade applies, and the result is
        // truncated. With r = 0.5 and a fade of 0.5 it is 0.9 x 0.5 x 255 = 114.75, so 114.
        const uint32_t grey = uint32_t((1 - 0.2f * r) * fades[k] * 255);
        for (int j : {0, 4, 10})
            for (int i : {0, 6, 10}) {
                const D3DCOLORTEX2VERTEX& p = v[11 * j + i];
                // The ripple depends on the row alone, so vertices with the same j share one
                // depth.
                EXPECT_NEAR(p.z, 0.06 * std::sin(j / M_PI + t), 1e-6);
                EXPECT_NEAR(p.tu1, 1 - 0.1 * i + 0.002 * r, 1e-6);
                // The scroll makes this coordinate grow past 20, where neighbouring floats are
                // about 2e-6 apart, so the tolerance is wider than for tu1.
                EXPECT_NEAR(p.tv1, 1 - 0.1 * j + 0.05 * t, 1e-4);
                // The multiplication copies the grey into red, green and blue and leaves alpha at
                // 0: 114 becomes 0x727272.
                EXPECT_EQ(p.diffuse, grey * 0x010101u);
                // Positions and second coordinates stay as entered.
                EXPECT_NEAR(p.x, (0.1 * i - 0.5) * 3.2 + 0.16, 1e-5);
                EXPECT_NEAR(p.tv2, 1.3 - 0.1 * j, 1e-6);
            }
    }
}

// The material value is looked at only when materialSet is true.
struct MaskStep {
    double t;
    uint32_t maskGrey;
    bool materialSet;
    float material;
};

TEST(EndCreditsFrame, MaskAndArtworkFadeInHoldAndOut) {
    // The steps share this rig on purpose: the 191 expected at 400 was left by the frame at
    // 395.75.
    CreditsRig rig;
    rig.enterAt(395.0);
    const MaskStep steps[] = {
        {395.75, 191, true, 0.75f},  // trunc(0.75 x 255)
        {400.0, 191, false, 0},      // the hold keeps the last fade-in frame's colour
        {420.5, 127, true, 0.5f},
    };
    for (const MaskStep& s : steps) {
        rig.frameAt(s.t);
        SCOPED_TRACE("t " + std::to_string(s.t));
        const RecordedCall* mask = rig.maskDraw();
        const RecordedCall* art = rig.artworkDraw();
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(art, nullptr);
        // Comparing the pointers gives the draw order because they point into the recorder's list
        // of calls: text first, then the mask, then the artwork.
        EXPECT_LT(rig.gridDraw(), mask);
        EXPECT_LT(mask, art);
        EXPECT_EQ(mask->draw().primitive, uint32_t(D3DPT_TRIANGLESTRIP));
        // Unlit, so the vertex colours reach the mask as they are.
        EXPECT_EQ(mask->draw().flags, uint32_t(D3DDP_DONOTLIGHT));
        EXPECT_EQ(mask->vertexCount, 4u);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mask->vertexAs<D3DCOLORTEX2VERTEX>()[k].diffuse, s.maskGrey * 0x010101u);
        EXPECT_EQ(drawTexture(*mask), rig.s().mask->texture);
        EXPECT_TRUE(stateIs(mask->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        // The result is source x source alpha + destination x source colour. With an alpha of 0
        // the first term vanishes and what is left is the text multiplied by the mask.
        EXPECT_TRUE(stateIs(mask->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_SRCALPHA)));
        EXPECT_TRUE(stateIs(mask->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
        // The mask multiplies: its alpha is the quad's (0), not the picture's.
        EXPECT_TRUE(stageStateIs(mask->state, 0, D3DTSS_ALPHAOP, uint32_t(D3DTOP_SELECTARG2)));
        EXPECT_TRUE(stageStateIs(mask->state, 0, D3DTSS_ALPHAARG2, uint32_t(D3DTA_DIFFUSE)));
        // The mask's alpha setup must be undone before the artwork is drawn.
        EXPECT_TRUE(stageStateIs(art->state, 0, D3DTSS_ALPHAOP, uint32_t(D3DTOP_SELECTARG1)));
        EXPECT_TRUE(stageStateIs(art->state, 0, D3DTSS_ALPHAARG2, uint32_t(D3DTA_CURRENT)));

        EXPECT_EQ(art->draw().primitive, uint32_t(D3DPT_TRIANGLESTRIP));
        EXPECT_EQ(drawTexture(*art), rig.s().artwork->texture);
        EXPECT_TRUE(stateIs(art->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        // The artwork is added to the screen, so darkening its material fades it out: black adds
        // nothing.
        EXPECT_TRUE(stateIs(art->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(art->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));

        const auto materials = rig.rec.callsOf(CallKind::SetMaterial);
        // The hold sets no material and relies on the one from before.
        ASSERT_EQ(materials.size(), s.materialSet ? 1u : 0u);
        if (s.materialSet) {
            const D3DMATERIAL& m = materials[0]->material;
            // 0.75 and 0.5 are exact in binary, so equality is fine here.
            EXPECT_EQ(m.diffuse.r, s.material);
            EXPECT_EQ(m.diffuse.g, s.material);
            EXPECT_EQ(m.ambient.b, s.material);
            EXPECT_LT(materials[0], art);  // the artwork is lit with it
        }
    }
}

// Entered after 396, the scene runs no fade-in frame, so nothing rewrites the mask's white from
// entry and no material is set.
TEST(EndCreditsFrame, LateEntryShowsTheCreditsAtOnceWithTheEntryMask) {
    CreditsRig rig;
    rig.enterAt(397.0);
    const float r = rig.frameAt(397.5);
    EXPECT_EQ(rig.rec.countOf(CallKind::SetMaterial), 0u);
    EXPECT_EQ(rig.maskDraw()->vertexAs<D3DCOLORTEX2VERTEX>()[0].diffuse, 0x00FFFFFFu);
    EXPECT_EQ(rig.gridDraw()->vertexAs<D3DCOLORTEX2VERTEX>()[0].diffuse,
              uint32_t((1 - 0.2f * r) * 255) * 0x010101u);
}

struct LateStep {
    double t;
    size_t draws;
};

TEST(EndCreditsFrame, AfterTheCreditsOnlyTheClosingPictureAddedToBlack) {
    CreditsRig rig;
    rig.enterAt(395.0);
    rig.frameAt(420.0);
    // The closing picture leaves out its start and includes its end: nothing at 431.5, one draw at
    // 438.5.
    const LateStep steps[] = {{426.01, 0}, {431.5, 0}, {433.0, 1}, {438.5, 1}, {439.0, 0}};
    for (const LateStep& s : steps) {
        rig.frameAt(s.t);
        SCOPED_TRACE("t " + std::to_string(s.t));
        ASSERT_EQ(rig.rec.draws().size(), s.draws);
        if (!s.draws) continue;
        const RecordedCall& d = *rig.rec.draws()[0];
        EXPECT_EQ(d.draw().fvf, uint32_t(D3DFVF_LVERTEX));
        EXPECT_EQ(drawTexture(d), rig.s().closing->texture);
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(d.state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
    }
}

// ---- hand-over

// Notes each command with the music's clock when it came.
struct RecordingSoundtrack : Soundtrack {
    std::vector<std::string> commands;
    void Play() override { commands.push_back("play at " + now()); }
    void Stop() override { commands.push_back("stop at " + now()); }
    void SeekPosition(uint32_t offset, uint32_t range) override {
        commands.push_back("seek " + std::to_string(offset) + "/" + std::to_string(range) + " at " +
                           now());
    }
    // Tenths of a second, cut to a whole number: 1.5 becomes "15". The intro's entry adds 0.1, so
    // a seek sent after it would read "16" instead.
    std::string now() const { return std::to_string(int(*gAudioClock * 10)); }
};

struct HandOverCase {
    const char* name;
    bool loop;
    int32_t key;
    std::vector<std::string> commands;
};

class EndCreditsHandOver : public ::testing::TestWithParam<HandOverCase> {};

// With the loop the music goes back to its start before the intro is entered
// (the intro's entry moves the music's clock on); without it nothing is asked
// of the music.
TEST_P(EndCreditsHandOver, PastFourHundredAndForty) {
    const HandOverCase& c = GetParam();
    // Local to the test, so the global pointer to it is cleared again at the end.
    double audioClock = 0;
    gAudioClock = &audioClock;
    // Reset here because the global outlives a test and the looping case may have run before.
    gAudioClockAtIntro = -1;
    RecordingSoundtrack music;

    CreditsRig rig;
    rig.demo.player = &music;
    rig.demo.loop = c.loop;
    rig.enterAt(395.0);
    rig.frameAt(440.0);
    // 440 itself still belongs to the credits.
    EXPECT_EQ(rig.demo.currentKey, 11);
    // Moved on between the two frames, so the recorded time shows which frame sent the seek.
    audioClock = 1.5;
    rig.frameAt(440.01);
    EXPECT_EQ(rig.demo.currentKey, c.key);
    EXPECT_EQ(gAudioClockAtIntro, c.loop ? 1.5 : -1);
    EXPECT_EQ(music.commands, c.commands);
    gAudioClock = nullptr;
}

// Without the loop the credits go on to key 1 and the command list stays empty; with it they go to
// key 10 after a single seek.
INSTANTIATE_TEST_SUITE_P(Loop, EndCreditsHandOver,
                         ::testing::Values(HandOverCase{"off_quits", false, 1, {}},
                                           HandOverCase{
                                               "on_restarts", true, 10, {"seek 0/440 at 15"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- leave

TEST(EndCreditsLeave, EvictsAndReleasesEverything) {
    CreditsRig rig;
    rig.enterAt(395.0);
    rig.frameAt(400.0);
    // Calls from entry and the frame are dropped, so the eviction counted below comes from the
    // switch alone.
    rig.rec.clearCalls();
    // Key 1 is an idle row in this table and adds no calls of its own.
    rig.demo.switchScene(1);
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    EndCreditsState& s = rig.s();
    EXPECT_FALSE(s.artwork || s.creditsText || s.mask || s.closing);
    EXPECT_FALSE(s.closingQuad);
    EXPECT_FALSE(s.grid);
}

}  // namespace
}  // namespace qm
