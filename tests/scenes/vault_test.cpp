/*
 * Checks the vault scene on key 6, from its entry at 57.5 s to its hand-over to key 3 after 107 s.
 * The rig loads the cemetery model first, since the entry marks meshes in it and the frames
 * animate it. Tests enter, draw one or more frames at chosen times, then read the recorded draws,
 * each with the device state it was made under, or the state left at the end. Times matter in two
 * ways: some effects follow the clock alone, while the gargoyle's held grey depends on which
 * frames were drawn before.
 */
#include "scenes/vault.h"

#include "scenes/creature_chateau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/scenes/shared_scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

using namespace shared_scene;

const char* const kColumns[6] = {"Cav_Col_Int03", "Cav_Pt_Col_Int02", "Cav_Pt_Col_Int01",
                                 "Cav_Col_Int02", "Cav_Col_Int01",    "Cav_Col_Int04"};

struct VaultRig : SharedSceneRig {
    // The first flag of caps selects table fog; with it off and the others on, the fog goes
    // through the vertex light states, and with all three off there is none. loop decides whether
    // the leave keeps the cemetery scene.
    explicit VaultRig(Caps caps = {true, true, true}, bool loop = false)
        : SharedSceneRig(tableWith(6, vaultFrame, vaultEnter, vaultLeave), caps) {
        demo.loop = loop;
        loadShared(demo.cemeteryScene, "Cimetierre.mdl");
    }
    VaultState& s() { return demo.state<VaultState>(); }
};

TEST(VaultEnter, PortraitTemplateCameraAndStates) {
    VaultRig rig;
    rig.enterAt(6, 57.5);
    scene_rig::expectTemplateQuad(rig.demo.scratchQuad, 1, 1.5f);
    EXPECT_EQ(rig.rd.eye.z, 10);
    EXPECT_EQ(rig.rd.nearPlane, 0.01f);
    EXPECT_EQ(rig.rd.farPlane, 8);
    // Looking down -z from (0, 0, 10): the view moves the world by 10.
    EXPECT_FLOAT_EQ(rig.rec.state().view._43, 10);
    // Direct3D's perspective term far / (far - near), here 8 / 7.99, so it ties the projection to
    // the two planes checked above.
    EXPECT_FLOAT_EQ(rig.rec.state().projection._33, 8 / (8 - 0.01f));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_CW)));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ZENABLE, 1u));
    EXPECT_EQ(rig.rd.display.clearColour, 0u);
    EXPECT_EQ(rig.s().enterTime, 57.5f);
}

TEST(VaultEnter, SixColumnsMirrorTheEnvironmentMap) {
    VaultRig rig;
    rig.enterAt(6, 57.5);
    for (const char* name : kColumns) {
        // The flags are compared whole and not bit by bit, so an extra flag on a column fails as
        // well.
        const MeshObject* mesh = rig.demo.cemeteryScene->FindMesh(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->flags, uint32_t(MESH_ZBUFFER | MESH_ENVMAP)) << name;
        EXPECT_EQ(mesh->environmentTexture, rig.s().environment.get()) << name;
    }
    // With two stages each column adds the map on stage 1 in one draw.
    rig.frameAt(58.0);
    // Counting over all mesh draws shows two things at once: each column gets by with a single
    // draw, and no seventh mesh draw adds the map.
    int mirrored = 0;
    for (const RecordedCall* d : rig.meshDraws())
        if (d->state.stage(1, D3DTSS_COLOROP) == D3DTOP_ADD &&
            d->state.textures[1] == rig.s().environment->texture)
            ++mirrored;
    EXPECT_EQ(mirrored, 6);
}

TEST(VaultEnter, QuadsPlacedOnThePortraitTemplate) {
    VaultRig rig;
    rig.enterAt(6, 57.5);
    struct Case {
        const char* quad;
        const D3DLVERTEX* vertices;
        Bounds expected;
    };
    // The template reaches 1 to each side and 1.5 up and down. The gargoyle is that scaled by 0.6
    // and centred on (-0.48, -0.36), giving x from -1.08 to 0.12. The closing flash is scaled by
    // 3.5 across and 3 up, the entry flash by 3.5 both ways, giving 5.25.
    const Case cases[] = {
        {"gargoyle", rig.s().gargoyleQuad->quad.data(), {-1.08f, 0.12f, -1.26f, 0.54f}},
        {"closing flash", rig.s().closingFlash->quad.data(), {-3.5f, 3.5f, -4.5f, 4.5f}},
        {"entry flash", rig.s().entryFlash->quad.data(), {-3.5f, 3.5f, -5.25f, 5.25f}},
    };
    for (const Case& c : cases) {
        const Bounds b = quadBounds(c.vertices);
        EXPECT_FLOAT_EQ(b.minX, c.expected.minX) << c.quad;
        EXPECT_FLOAT_EQ(b.maxX, c.expected.maxX) << c.quad;
        EXPECT_FLOAT_EQ(b.minY, c.expected.minY) << c.quad;
        EXPECT_FLOAT_EQ(b.maxY, c.expected.maxY) << c.quad;
    }
}

// Black linear fog to 7 on entry (the kinds of fog are black_fog_test's).
TEST(VaultEnter, BlackFogToSeven) {
    for (const Caps caps : {Caps{true, true, true}, Caps{false, false, false}}) {
        VaultRig rig(caps);
        rig.enterAt(6, 57.5);
        const bool fog = caps.table;
        EXPECT_EQ(rig.rd.fogOn, fog);
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_FOGENABLE, uint32_t(fog)));
        if (fog) {
            // Render states are 32-bit words and the fog end is stored as the bits of a float, so
            // it has to be turned back before comparing.
            EXPECT_EQ(bitsFloat(rig.rec.state().render(D3DRENDERSTATE_FOGTABLEEND)), 7.0f);
        }
    }
}

// The three quads along the timeline, in drawing order gargoyle, closing
// flash, entry flash; greys from the fade rules (255 per fade length).
// The hold keeps the grey of the last fade-in frame drawn.
struct QuadsAt {
    // An empty optional means the quad is not drawn at all, which differs from one drawn with grey
    // 0.
    double t;
    std::optional<int32_t> gargoyle, closing, entry;
};

TEST(VaultFrame, QuadsAlongTheTimeline) {
    // Greys are cut to whole numbers: 350 x 0.1275 = 44.6 gives 44, and 751 x 0.255 = 191.5 gives
    // 191. One rig plays all rows, so their order counts: the row at 62.0 expects 159 and not 255
    // because 58.45 was the last frame drawn inside the fade-in.
    const QuadsAt cases[] = {
        // gargoyle fades in over 2 s from 57.2 s; the entry flash out over
        // 1 s to 58.301 s
        {57.55, 44, {}, 191},                         // 350 ms x 0.1275, 751 ms x 0.255
        {58.1, 114, {}, 51},                          // 900 ms x 0.1275, 201 ms x 0.255
        {58.45, 159, {}, {}},                         // 1250 ms x 0.1275; the entry flash is over
        {62.0, 159, {}, {}},                          // holding
        {65.75, 114, {}, {}},                         // 450 ms before 66.2 s x 0.255
        {80.0, {}, {}, {}},   {105.25, {}, 191, {}},  // 750 ms before 106 s x 0.255
        {105.9, {}, 25, {}},                          // 100 ms x 0.255
        {106.5, {}, {}, {}},
    };
    VaultRig rig;
    rig.enterAt(6, 57.5);
    for (const QuadsAt& c : cases) {
        rig.frameAt(c.t);
        std::vector<std::optional<int32_t>> expected;
        // Builds the expected greys in drawing order, leaving out absent quads, so that index i
        // means the same quad here, in the recorded draws and in the texture list below.
        for (const auto& g : {c.gargoyle, c.closing, c.entry})
            if (g) expected.push_back(g);
        const auto quads = rig.quadDraws();
        // Fatal, because the loops below index the expected lists by the number of quads drawn.
        ASSERT_EQ(quads.size(), expected.size()) << "t " << c.t;
        for (size_t i = 0; i < quads.size(); ++i)
            EXPECT_EQ(quadGrey(*quads[i]), *expected[i]) << "t " << c.t << " quad " << i;
        // Both flashes use the white texture, so only their place in the order and their grey tell
        // them apart.
        const std::vector<Direct3DTexture*> textures = [&] {
            std::vector<Direct3DTexture*> out;
            if (c.gargoyle) out.push_back(rig.s().gargoyle->texture);
            if (c.closing) out.push_back(rig.s().white->texture);
            if (c.entry) out.push_back(rig.s().white->texture);
            return out;
        }();
        for (size_t i = 0; i < quads.size(); ++i)
            EXPECT_EQ(quads[i]->state.textures[0], textures[i]) << "t " << c.t << " quad " << i;
    }
}

TEST(VaultFrame, ClosingFlashMultipliesAndStaysSet) {
    VaultRig rig;
    rig.enterAt(6, 57.5);
    rig.frameAt(105.25);
    const auto quads = rig.quadDraws();
    ASSERT_EQ(quads.size(), 1u);
    // The blend gives source x alpha + destination x source colour. The grey therefore scales the
    // picture behind it: at 105.25 s it is 191, which keeps about 0.75 of that picture, and the
    // share falls with the grey.
    EXPECT_TRUE(stateIs(quads[0]->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_SRCALPHA)));
    EXPECT_TRUE(stateIs(quads[0]->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
    // Read from the state after the frame and not from the draw: the frame does not put the
    // destination factor back, so whatever draws next inherits it.
    EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_SRCCOLOR)));
}

TEST(VaultFrame, SceneInFogThenQuadsUnfoggedOverIt) {
    VaultRig rig;
    rig.enterAt(6, 57.5);
    rig.frameAt(58.1);
    const size_t depthBefore = rig.rd.stackDepth();
    const auto meshes = rig.meshDraws();
    ASSERT_FALSE(meshes.empty());
    // A copy taken from the first mesh draw, used below to show that the overlay camera is taken
    // off again once the quads are done.
    const D3DMATRIX sceneView = meshes.front()->state.view;
    for (const RecordedCall* d : meshes) {
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ZENABLE, 1u));
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_FOGENABLE, 1u));
    }
    const auto quads = rig.quadDraws();
    // At 58.1 s both the gargoyle and the entry flash are on screen, which makes two quads to
    // check.
    ASSERT_EQ(quads.size(), 2u);
    for (const RecordedCall* d : quads) {
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ZENABLE, 0u));
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_FOGENABLE, 0u));
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        // The overlay camera at (0, 0, 1) looking at the origin.
        EXPECT_FLOAT_EQ(d->state.view._43, 1);
    }
    const DeviceState& after = rig.rec.state();
    EXPECT_TRUE(stateIs(after, D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    EXPECT_TRUE(stateIs(after, D3DRENDERSTATE_FOGENABLE, 1u));
    EXPECT_EQ(after.view, sceneView);
    EXPECT_EQ(rig.rd.stackDepth(), depthBefore);
}

// The animation runs at 66 half-frames a second from the entry at 57.5 s.
TEST(VaultFrame, CameraFollowsTheHalfFrameSinceEntry) {
    // The half-frame is (t - 57.5) x 66, cut to a whole number: 2.5 s gives 165, and 12.75 s gives
    // 841.5, so 841.
    const struct {
        double t;
        uint32_t frame;
    } cases[] = {{57.5, 0}, {60.0, 165}, {70.25, 841}};
    VaultRig rig;
    rig.enterAt(6, 57.5);
    const Scene& vault = *rig.demo.cemeteryScene;
    ASSERT_NE(vault.currentCamera, nullptr);
    const Track& eye = vault.currentCamera->positionTrack;
    ASSERT_FALSE(eye.empty());
    for (const auto& c : cases) {
        rig.frameAt(c.t);
        // The half-frame wraps at the scene's frame count, so the expected record stays inside the
        // track even when the model is shorter than the time asked for.
        const TrackRecord& r = eye[c.frame % vault.frameCount];
        EXPECT_EQ(vault.cameraPosition.x, r.x) << c.t;
        EXPECT_EQ(vault.cameraPosition.y, r.y) << c.t;
        EXPECT_EQ(vault.cameraPosition.z, r.z) << c.t;
    }
}

// From 105.7 s the fog closes on the eye: end 0 (and density 1 on vertex fog).
struct ClosingFogCase {
    Caps caps;
    double t;
    float end;
    float density;  // vertex fog only
};

TEST(VaultFrame, FogClosesFrom105_7) {
    // The change falls between 105.6 and 105.7 s, with 105.7 already closed. Density is compared
    // on the vertex fog path only, so the 0 in the table fog rows is never read.
    const ClosingFogCase cases[] = {
        {{true, true, true}, 105.6, 7.0f, 0},
        {{true, true, true}, 105.7, 0.0f, 0},
        {{false, true, true}, 105.6, 7.0f, 0.4f},
        {{false, true, true}, 105.7, 0.0f, 1.0f},
    };
    for (const ClosingFogCase& c : cases) {
        VaultRig rig(c.caps);
        rig.enterAt(6, 57.5);
        rig.frameAt(c.t);
        const DeviceState& st = rig.rec.state();
        // Table fog keeps its end in a render state, vertex fog in the light states. The colour is
        // a render state on both paths, so it is checked after the branch.
        if (c.caps.table) {
            EXPECT_EQ(bitsFloat(st.render(D3DRENDERSTATE_FOGTABLEEND)), c.end) << c.t;
            EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_LINEAR))) << c.t;
        } else {
            EXPECT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGEND)), c.end) << c.t;
            EXPECT_EQ(bitsFloat(st.light(D3DLIGHTSTATE_FOGDENSITY)), c.density) << c.t;
            EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_LINEAR))) << c.t;
        }
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGCOLOR, 0u)) << c.t;
    }
}

TEST(VaultFrame, WithoutFogNothingClosesButFogStaysEnabled) {
    VaultRig rig({false, false, false});
    rig.enterAt(6, 57.5);
    rig.frameAt(106.5);
    const DeviceState& st = rig.rec.state();
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_NONE)));
    EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_NONE)));
    // 106.5 s is past the closing time, so vertex fog would have written its end or density here
    // and raised this count.
    EXPECT_EQ(rig.rec.countOf(CallKind::SetLightState), 1u);  // the scene's ambient only
}

TEST(VaultFrame, HandsOverToTheCreatureSceneAfter107) {
    // The limit itself still belongs to the vault: at exactly 107.0 the key stays 6. Each row gets
    // a new rig, as the switch cannot be undone.
    const struct {
        double t;
        int32_t key;
    } cases[] = {{106.99, 6}, {107.0, 6}, {107.01, 3}};
    for (const auto& c : cases) {
        VaultRig rig;
        rig.enterAt(6, 57.5);
        rig.frameAt(c.t);
        EXPECT_EQ(rig.demo.currentKey, c.key) << c.t;
    }
}

// The creature scene's pictures are made over the vault's last second, in
// the order its entry makes them, all of them before the switch; the entry
// then makes none of its own.
TEST(VaultFrame, MakesTheCreaturePicturesOverItsLastSecond) {
    // Each row draws a single frame, so the number made follows the time and not the number of
    // frames: the one frame at 106.5 s makes eight pictures at once.
    const struct {
        double t;
        int made;
    } cases[] = {{105.9, 0}, {106.0, 0}, {106.5, 8}, {106.95, 14}};
    for (const auto& c : cases) {
        VaultRig rig;
        rig.enterAt(6, 57.5);
        rig.frameAt(c.t);
        // The vault's frame fills the state of the creature scene while key 6 is still current, so
        // the pictures are looked up there and not in the vault's state.
        const CreatureChateauState& s = rig.demo.state<CreatureChateauState>();
        // The order of this list is the order of making, so what has been made must be an unbroken
        // run from the start: eight pictures are the creature and slides 0 to 6.
        const Texture* pictures[kCreatureChateauPictures] = {
            s.creature.get(),   s.slides[0].get(), s.slides[1].get(), s.slides[2].get(),
            s.slides[3].get(),  s.slides[4].get(), s.slides[5].get(), s.slides[6].get(),
            s.slides[7].get(),  s.slides[8].get(), s.white.get(),     s.chateau.get(),
            s.creatureNB.get(), s.chateauNB.get()};
        for (int i = 0; i < kCreatureChateauPictures; ++i)
            EXPECT_EQ(pictures[i] != nullptr, i < c.made) << c.t << " picture " << i;
        // Only the row with all pictures made goes on to the switch, where the frame must create
        // no further surface.
        if (c.made < kCreatureChateauPictures) continue;
        rig.frameAt(107.05);  // switches to key 3
        ASSERT_EQ(rig.demo.currentKey, 3);
        EXPECT_EQ(rig.rec.countOf(CallKind::CreateSurface), 0u);
    }
}

// The animation is not drawn from half-frame 3400 on; the switch at 107 s
// comes before it, so only a late frame shows it.
TEST(VaultFrame, NoSceneFromHalfFrame3400) {
    // Half-frame 3400 falls at about 109.02 s. The offsets of 0.5 put each time in the middle of
    // its half-frame, so rounding in the division cannot tip it over the edge.
    const struct {
        double t;
        bool drawn;
    } cases[] = {{57.5 + 3399.5 / 66, true}, {57.5 + 3400.5 / 66, false}};
    for (const auto& c : cases) {
        VaultRig rig;
        rig.enterAt(6, 57.5);
        rig.frameAt(c.t);
        EXPECT_EQ(!rig.meshDraws().empty(), c.drawn) << c.t;
    }
}

TEST(VaultLeave, FogOffTexturesAndQuadsGoneSceneByLoop) {
    const struct {
        bool loop;
        bool sceneKept;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        VaultRig rig({true, true, true}, c.loop);
        rig.enterAt(6, 57.5);
        rig.frameAt(107.05);  // switches to key 3
        ASSERT_EQ(rig.demo.currentKey, 3);
        const DeviceState& st = rig.rec.state();
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGENABLE, 0u)) << c.loop;
        EXPECT_FALSE(rig.rd.fogOn) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_RANGEFOGENABLE, 0u)) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DLIGHTSTATE_FOGMODE, uint32_t(D3DFOG_NONE))) << c.loop;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_FOGTABLEMODE, uint32_t(D3DFOG_NONE))) << c.loop;
        EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u) << c.loop;
        EXPECT_EQ(rig.demo.cemeteryScene != nullptr, c.sceneKept) << c.loop;
        // The state object itself stays after the leave; what goes is the textures and quads it
        // owns.
        VaultState& s = rig.s();
        EXPECT_FALSE(s.gargoyle || s.white || s.environment) << c.loop;
        EXPECT_FALSE(s.gargoyleQuad || s.closingFlash || s.entryFlash) << c.loop;
    }
}

// With loop on, the cemetery scene outlives the leave while the environment map does not. Its
// columns therefore come into the second entry already marked from the first pass, and the entry
// has to point them at the newly made map.
TEST(VaultLeave, NextPassGivesTheColumnsTheNewMap) {
    VaultRig rig({true, true, true}, true);
    rig.enterAt(6, 57.5);
    rig.frameAt(107.05);
    rig.enterAt(6, 57.5);
    ASSERT_TRUE(rig.s().environment);
    for (const char* name : kColumns)
        EXPECT_EQ(rig.demo.cemeteryScene->FindMesh(name)->environmentTexture,
                  rig.s().environment.get())
            << name;
}

}  // namespace
}  // namespace qm
