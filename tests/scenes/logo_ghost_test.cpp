/*
 * Runs one timeline scene against a recording renderer and checks the states, placements and draws
 * it leaves behind. A test builds a rig, enters key 12 at 156 s, plays frames at chosen times and
 * then reads the device recording, the scene's own state or the demo's current key. Times are
 * absolute timeline seconds, so a scene offset is always the frame time minus the entry time.
 * Entry has to come before the first frame, since it sets up the quads, textures and ghost pointer
 * that the frames use. The tests follow the scene from entry through its fades, ghost change and
 * closing fog to the hand-over and clean-up.
 */
#include "scenes/logo_ghost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/scenes/shared_scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

using namespace shared_scene;

// Puts the three scene functions under key 12 and loads the tower before a test can enter, because
// entry looks the ghost mesh up in it. The loop flag matters only at leave: with it the tower
// survives, without it the tower is released.
struct LogoGhostRig : SharedSceneRig {
    explicit LogoGhostRig(Caps caps = {true, true, true}, bool loop = false)
        : SharedSceneRig(tableWith(12, logoGhostFrame, logoGhostEnter, logoGhostLeave), caps) {
        demo.loop = loop;
        loadShared(demo.towerScene, "tour.mdl");
    }
    LogoGhostState& s() { return demo.state<LogoGhostState>(); }

    // The ghost's draw among the frame's indexed draws: one per mesh, in
    // list order (no mesh of the tower is environment-mapped).
    const RecordedCall* ghostDraw() const {
        // Counts the ghost's place in the mesh list and uses it as an index into the draws, which
        // holds only while each mesh before it gives exactly one draw. A missing ghost leaves i at
        // the mesh count, past the last draw, so the result is null. The tower must still be
        // loaded, so this can't be called after a hand-over without loop.
        size_t i = 0;
        for (const MeshObject* m = demo.towerScene->meshes.first; m; m = m->next, ++i)
            if (m->name == "Fantome") break;
        const auto draws = meshDraws();
        return i < draws.size() ? draws[i] : nullptr;
    }
};

// The second entry of the sequence, at 156 s.
constexpr double kEntry = 156.0;

TEST(LogoGhostEnter, SquareTemplateCameraStatesAndGhost) {
    LogoGhostRig rig;
    rig.enterAt(12, kEntry);
    scene_rig::expectTemplateQuad(rig.demo.scratchQuad, 1, 1);
    EXPECT_EQ(rig.rd.eye.z, 10);
    EXPECT_EQ(rig.rd.nearPlane, 0.01f);
    EXPECT_EQ(rig.rd.farPlane, 10);
    EXPECT_FLOAT_EQ(rig.rec.state().view._43, 10);
    // Far over far minus near: 10 / 9.99, about 1.001.
    EXPECT_FLOAT_EQ(rig.rec.state().projection._33, 10 / (10 - 0.01f));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ZENABLE, 1u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_CW)));
    EXPECT_EQ(rig.rd.display.clearColour, 0u);
    // Compares pointers, so the ghost must be the tower's own mesh and not a copy. If the name
    // were not found both sides would be null and still equal, hence the null check that follows.
    EXPECT_EQ(rig.s().ghost, rig.demo.towerScene->FindMesh("Fantome"));
    ASSERT_NE(rig.s().ghost, nullptr);
    EXPECT_EQ(rig.s().enterTime, 156.0f);
}

TEST(LogoGhostEnter, QuadsPlacedOnTheSquareTemplate) {
    LogoGhostRig rig;
    rig.enterAt(12, kEntry);
    struct Case {
        const char* quad;
        const D3DLVERTEX* vertices;
        Bounds expected;
    };
    // The opening is 7 by 6 and the masks are 7 by 7, all centred on the origin. The logo is a 1.6
    // square centred at (-0.384, -0.72).
    const Case cases[] = {
        {"opening", rig.s().opening->quad.data(), {-3.5f, 3.5f, -3, 3}},
        {"logo", rig.s().logoQuad->quad.data(), {-1.184f, 0.416f, -1.52f, 0.08f}},
        {"first mask", rig.s().firstMask->quad.data(), {-3.5f, 3.5f, -3.5f, 3.5f}},
        {"second mask", rig.s().secondMask->quad.data(), {-3.5f, 3.5f, -3.5f, 3.5f}},
    };
    for (const Case& c : cases) {
        const Bounds b = quadBounds(c.vertices);
        EXPECT_FLOAT_EQ(b.minX, c.expected.minX) << c.quad;
        EXPECT_FLOAT_EQ(b.maxX, c.expected.maxX) << c.quad;
        EXPECT_FLOAT_EQ(b.minY, c.expected.minY) << c.quad;
        EXPECT_FLOAT_EQ(b.maxY, c.expected.maxY) << c.quad;
    }
}

// Black linear fog to 6 on entry (the kinds of fog are black_fog_test's).
TEST(LogoGhostEnter, BlackFogToSix) {
    for (const Caps caps : {Caps{true, true, true}, Caps{false, false, false}}) {
        LogoGhostRig rig(caps);
        rig.enterAt(12, kEntry);
        // Both cases set their three flags alike, so the table flag can stand for fog as a whole.
        // A mixed case would not fit: with table false and the others true the scene still has
        // fog, through the light states.
        const bool fog = caps.table;
        EXPECT_EQ(rig.rd.fogOn, fog);
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_FOGENABLE, uint32_t(fog)));
        if (fog) {
            EXPECT_EQ(bitsFloat(rig.rec.state().render(D3DRENDERSTATE_FOGTABLEEND)), 6.0f);
        }
    }
}

// The four quads along the timeline, drawn in the order opening, logo,
// first mask, second mask; greys from the fade rules (255 per fade length;
// the opening rises, 255 minus what is left of its 6 s).
struct QuadsAt {
    double t;
    // An empty value means the quad is not drawn at all, which differs from a grey of 0, a quad
    // drawn black.
    std::optional<int32_t> opening, logo, firstMask, secondMask;
};

TEST(LogoGhostFrame, QuadsAlongTheTimeline) {
    // Products are cut to whole numbers before use. At 157.1 s, 4900 x 0.0425 = 208.25 becomes 208
    // and the grey is 255 - 208 = 47; cutting after the subtraction would give 46. Milliseconds
    // are cut too: 184.6025 s counts as 184602, 2 ms into the first mask's fade.
    const QuadsAt cases[] = {
        {156.0, {}, {}, {}, {}},      // the opening's first millisecond draws nothing
        {157.1, 47, {}, {}, {}},      // 255 - 4900 ms x 0.0425
        {160.3, 183, {}, {}, {}},     // 255 - 1700 ms x 0.0425
        {162.0, 255, {}, {}, {}},     // its window's end
        {162.5, {}, {}, {}, {}},      //
        {179.25, {}, 63, {}, {}},     // 250 ms x 0.255
        {179.95, {}, 242, {}, {}},    // 950 ms x 0.255
        {182.0, {}, 242, {}, {}},     // holding
        {184.6025, {}, 242, 51, {}},  // 2 ms x 25.5
        {185.25, {}, 191, 117, {}},   // 750 and 460 ms before the ends x 0.255
        {185.875, {}, 31, {}, {}},    // 125 ms x 0.255
        {190.25, {}, {}, {}, 244},    // 960 ms x 0.255
        {195.0, {}, {}, {}, {}},
    };
    // One rig plays all the rows in order, and the order matters: while holding, the logo keeps
    // the grey of its last fade-in frame. The 242 at 182 s comes from the row at 179.95 s, not
    // from a full 255.
    LogoGhostRig rig;
    rig.enterAt(12, kEntry);
    for (const QuadsAt& c : cases) {
        rig.frameAt(c.t);
        std::vector<int32_t> expected;
        std::vector<Direct3DTexture*> textures;
        // Listed in drawing order, since the expected greys and textures are matched to the draws
        // by position. Both masks share one texture, so the texture check can't tell them apart;
        // only the times of their rows do.
        const std::pair<std::optional<int32_t>, const Texture*> quads[] = {
            {c.opening, rig.s().white.get()},
            {c.logo, rig.s().logo.get()},
            {c.firstMask, rig.s().mask.get()},
            {c.secondMask, rig.s().mask.get()},
        };
        for (const auto& [grey, texture] : quads)
            if (grey) {
                expected.push_back(*grey);
                textures.push_back(texture->texture);
            }
        const auto draws = rig.quadDraws();
        // Stops the test on a wrong count, so the loop below can't index past the expected values.
        ASSERT_EQ(draws.size(), expected.size()) << "t " << c.t;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(quadGrey(*draws[i]), expected[i]) << "t " << c.t << " quad " << i;
            EXPECT_EQ(draws[i]->state.textures[0], textures[i]) << "t " << c.t << " quad " << i;
        }
    }
}

TEST(LogoGhostFrame, SceneInFogThenQuadsUnfoggedOverIt) {
    LogoGhostRig rig;
    rig.enterAt(12, kEntry);
    // At this time the opening is the only quad showing, so a single overlay draw can be examined.
    rig.frameAt(157.1);
    const size_t depthBefore = rig.rd.stackDepth();
    const auto meshes = rig.meshDraws();
    ASSERT_FALSE(meshes.empty());
    // Taken from a mesh draw, before the overlay camera replaces the view, to check at the end
    // that the scene's view came back.
    const D3DMATRIX sceneView = meshes.front()->state.view;
    for (const RecordedCall* d : meshes)
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_FOGENABLE, 1u));
    const auto quads = rig.quadDraws();
    ASSERT_EQ(quads.size(), 1u);
    const DeviceState& q = quads[0]->state;
    EXPECT_TRUE(stateIs(q, D3DRENDERSTATE_ZENABLE, 0u));
    EXPECT_TRUE(stateIs(q, D3DRENDERSTATE_FOGENABLE, 0u));
    EXPECT_TRUE(stateIs(q, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
    EXPECT_TRUE(stateIs(q, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_SRCALPHA)));
    // The result is source x source alpha plus frame x source colour, so a dark source dims the
    // scene beneath it and a white one leaves the scene at full strength.
    EXPECT_TRUE(stateIs(q, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
    EXPECT_FLOAT_EQ(q.view._43, 1);  // the overlay camera at (0, 0, 1)
    // The state after the whole frame, when the overlay's blending, fog and depth settings must
    // have been undone.
    const DeviceState& after = rig.rec.state();
    EXPECT_TRUE(stateIs(after, D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    EXPECT_TRUE(stateIs(after, D3DRENDERSTATE_FOGENABLE, 1u));
    EXPECT_TRUE(stateIs(after, D3DRENDERSTATE_ZENABLE, 1u));
    EXPECT_EQ(after.view, sceneView);
    EXPECT_EQ(rig.rd.stackDepth(), depthBefore);
}

// From half-frame 2781 the ghost is blended and drawn without the z-buffer.
TEST(LogoGhostFrame, GhostTurnsTranslucentAfterHalfFrame2780) {
    // A half-frame is 1/66 s from entry, with the fraction dropped: 2780.5 still counts as 2780.
    // The halves keep both times clear of rounding at the boundary, which lies near 198.14 s.
    const struct {
        double t;
        uint32_t flags;
        uint32_t alphaBlend;
        uint32_t zEnable;
    } cases[] = {
        {kEntry + 2780.5 / 66, MESH_ZBUFFER, 0, 1},
        {kEntry + 2781.5 / 66, MESH_ALPHABLEND, 1, 0},
    };
    for (const auto& c : cases) {
        LogoGhostRig rig;
        rig.enterAt(12, kEntry);
        rig.frameAt(c.t);
        // Compares the whole flag word, so blending must replace the z-buffer flag, not be added
        // to it.
        EXPECT_EQ(rig.s().ghost->flags, c.flags) << c.t;
        const RecordedCall* ghost = rig.ghostDraw();
        ASSERT_NE(ghost, nullptr);
        // Guards the index used by ghostDraw: a draw of some other mesh would usually differ in
        // vertex count.
        EXPECT_EQ(ghost->vertexCount, rig.s().ghost->vertexCount);
        EXPECT_TRUE(stateIs(ghost->state, D3DRENDERSTATE_ALPHABLENDENABLE, c.alphaBlend)) << c.t;
        EXPECT_TRUE(stateIs(ghost->state, D3DRENDERSTATE_ZENABLE, c.zEnable)) << c.t;
    }
}

// The fog's end falls by 2.95 a second from 6 at 207 s.
TEST(LogoGhostFrame, FogClosesAfter207) {
    // The end is 6 - 2.95 x (t - 207). At 209.5 s that is 6 - 7.375 = -1.375, so it must run below
    // zero without being clamped.
    const struct {
        Caps caps;
        double t;
        float end;
    } cases[] = {
        {{true, true, true}, 207.0, 6.0f},    {{true, true, true}, 208.0, 3.05f},
        {{true, true, true}, 209.5, -1.375f}, {{false, true, true}, 207.0, 6.0f},
        {{false, true, true}, 208.0, 3.05f},  {{false, true, true}, 209.5, -1.375f},
    };
    for (const auto& c : cases) {
        LogoGhostRig rig(c.caps);
        rig.enterAt(12, kEntry);
        rig.frameAt(c.t);
        const DeviceState& st = rig.rec.state();
        // With table fog the values are read from the render states, otherwise from the light
        // states. Linear fog makes no use of the density, yet it must still be set to 0.4.
        if (c.caps.table) {
            EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_LINEAR))) << c.t;
            EXPECT_FLOAT_EQ(bitsFloat(st.render(D3DRENDERSTATE_FOGTABLEEND)), c.end) << c.t;
        } else {
            EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_LINEAR))) << c.t;
            EXPECT_FLOAT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGEND)), c.end) << c.t;
            EXPECT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGDENSITY)), 0.4f) << c.t;
        }
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGCOLOR, 0u)) << c.t;
    }
}

TEST(LogoGhostFrame, WithoutFogNothingCloses) {
    LogoGhostRig rig({false, false, false});
    rig.enterAt(12, kEntry);
    // Late enough that the fog's end would already be negative if fog were available; here both
    // modes must stay off.
    rig.frameAt(209.5);
    const DeviceState& st = rig.rec.state();
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_NONE)));
    EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_NONE)));
}

TEST(LogoGhostFrame, HandsOverToTheSpheresAfter210) {
    const struct {
        double t;
        // The switch needs a time strictly past 210 s, so a frame at exactly 210 stays on key 12.
        int32_t key;
    } cases[] = {{209.99, 12}, {210.0, 12}, {210.01, 5}};
    for (const auto& c : cases) {
        LogoGhostRig rig;
        rig.enterAt(12, kEntry);
        rig.frameAt(c.t);
        EXPECT_EQ(rig.demo.currentKey, c.key) << c.t;
    }
}

TEST(LogoGhostFrame, NoSceneFromHalfFrame3680) {
    const struct {
        double t;
        // Both times, about 211.75 and 211.77 s, lie past the hand-over at 210 s. The frame that
        // switches keys therefore still draws its meshes, up to half-frame 3679.
        bool drawn;
    } cases[] = {{kEntry + 3679.5 / 66, true}, {kEntry + 3680.5 / 66, false}};
    for (const auto& c : cases) {
        LogoGhostRig rig;
        rig.enterAt(12, kEntry);
        rig.frameAt(c.t);
        EXPECT_EQ(!rig.meshDraws().empty(), c.drawn) << c.t;
    }
}

TEST(LogoGhostLeave, FogOffTexturesAndQuadsGoneTowerByLoop) {
    const struct {
        bool loop;
        bool towerKept;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        LogoGhostRig rig({true, true, true}, c.loop);
        rig.enterAt(12, kEntry);
        // Half-frame (200 - 156) x 66 = 2904, beyond 2780.
        rig.frameAt(200.0);  // the ghost has turned
        rig.frameAt(210.05);
        // Leave runs within the frame that switches keys, so the checks below mean nothing unless
        // the switch took place.
        ASSERT_EQ(rig.demo.currentKey, 5);
        const DeviceState& st = rig.rec.state();
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGENABLE, 0u)) << c.loop;
        EXPECT_FALSE(rig.rd.fogOn) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_RANGEFOGENABLE, 0u)) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_NONE))) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_NONE))) << c.loop;
        EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u) << c.loop;
        EXPECT_EQ(rig.demo.towerScene != nullptr, c.towerKept) << c.loop;
        // The state object itself can still be read after leave; only the textures and quads it
        // owned have been released.
        LogoGhostState& s = rig.s();
        EXPECT_FALSE(s.logo || s.white || s.mask) << c.loop;
        EXPECT_FALSE(s.opening || s.logoQuad || s.firstMask || s.secondMask) << c.loop;
        // Kept for the next pass, the ghost stays translucent.
        if (c.towerKept) {
            EXPECT_EQ(rig.demo.towerScene->FindMesh("Fantome")->flags, uint32_t(MESH_ALPHABLEND));
        }
    }
}

}  // namespace
}  // namespace qm
