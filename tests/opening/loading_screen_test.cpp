/*
 * Tests the loading screen's drawing, the preload that shows it, and how long the preloaded assets
 * live. The drawing tests compare recorded draw calls with exact quads and render states.
 * Preloaded runs a preload and cuts the recorded calls at each progress frame, so that its tests
 * can say what was loaded between which frames. The last group plays whole passes through the demo
 * and notes at each scene change which shared assets are still there: a demo that does not loop
 * drops them along the way, a looping one keeps them until it is destroyed.
 */
#include "driver/loading_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/texture.h"
#include "scene/scene.h"
#include "scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

struct Corner {
    float x, y, tu, tv;
};

// Compares exactly, with no tolerance. The fatal vertex count check stops the loop from reading
// past a shorter draw, but it only returns from this helper: the calling test goes on.
void expectQuad(const RecordedCall& draw, const Corner (&corners)[4]) {
    EXPECT_EQ(draw.kind, CallKind::DrawPrimitive);
    EXPECT_EQ(draw.draw().primitive, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.draw().fvf, uint32_t(D3DFVF_VERTEX));
    ASSERT_EQ(draw.vertexCount, 4u);
    const D3DVERTEX* v = draw.vertexAs<D3DVERTEX>();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i].x) << "vertex " << i;
        EXPECT_EQ(v[i].y, corners[i].y) << "vertex " << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].nx, 0.0f);
        EXPECT_EQ(v[i].ny, 0.0f);
        EXPECT_EQ(v[i].nz, 1.0f);
        EXPECT_EQ(v[i].tu, corners[i].tu) << "vertex " << i;
        EXPECT_EQ(v[i].tv, corners[i].tv) << "vertex " << i;
    }
}

const Corner kBackground[4] = {
    {3.6f, 4.8f, 0, 0}, {3.6f, -4.8f, 0, 1}, {-3.6f, 4.8f, 1, 0}, {-3.6f, -4.8f, 1, 1}};

void expectLoadingCamera(const SceneRig& rig) {
    EXPECT_EQ(rig.rd.eye.z, 8.0f);
    EXPECT_EQ(rig.rd.target.z, 0.0f);
    EXPECT_EQ(rig.rd.fieldOfView, 1.2f);
    EXPECT_EQ(rig.rd.nearPlane, 0.01f);
    EXPECT_EQ(rig.rd.farPlane, 20.0f);
}

TEST(LoadingScreen, FirstImageIsTheBackgroundQuadAlone) {
    SceneRig rig(60);
    rig.rec.clearCalls();
    drawLoadingScreen(rig.demo);
    const auto draws = rig.draws();
    ASSERT_EQ(draws.size(), 1u);
    expectQuad(*draws[0], kBackground);
    EXPECT_NE(draws[0]->state.textures[0], nullptr);
    EXPECT_TRUE(stateIs(draws[0]->state, D3DRENDERSTATE_ZENABLE, 0u));
    expectLoadingCamera(rig);
    // The caller begins and ends the scene.
    EXPECT_EQ(rig.rec.countOf(CallKind::BeginScene), 0u);
}

// The slots' corners come from (4.3 - 0.8 i) x 0.3 and (3.1 - 0.8 i) x 0.3
// worked out in double precision with 0.3 in single precision, which is not
// quite 0.3: 1.29 comes out one step above the float nearest 1.29.
TEST(LoadingScreen, SlotCornersInDoublePrecision) {
    // Slot 0 runs from 4.3 x 0.3 to 3.1 x 0.3 and slot 9 from -2.9 x 0.3 to -4.1 x 0.3, so the
    // first and last slots pin both ends of the row, which runs towards -x.
    const struct {
        int i;
        float a, b;
    } cases[] = {
        {0, 1.29000008f, 0.93000007f},
        {9, -0.87000006f, -1.23f},
    };
    for (const auto& c : cases) {
        const std::array<D3DVERTEX, 4> slot = progressSlot(c.i);
        const float xs[4] = {c.a, c.a, c.b, c.b};
        const float ys[4] = {-3.96f, -4.44f, -3.96f, -4.44f};
        const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(slot[size_t(k)].x, xs[k]) << "slot " << c.i << " vertex " << k;
            EXPECT_EQ(slot[size_t(k)].y, ys[k]);
            EXPECT_EQ(slot[size_t(k)].tu, us[k]);
            EXPECT_EQ(slot[size_t(k)].tv, vs[k]);
        }
    }
    // Shows that the table's 1.29000008f is a different float from 1.29f, so the exact comparison
    // above does tell the two ways of computing apart.
    EXPECT_NE(progressSlot(0)[0].x, 1.29f);
    // 0.36 wide, 0.24 apart: neighbours overlap.
    EXPECT_NEAR(progressSlot(3)[0].x - progressSlot(3)[2].x, 0.36, 1e-6);
    // Slot 3 spans 0.57 down to 0.21 and slot 4 starts at 0.33, which leaves 0.12 shared.
    EXPECT_NEAR(progressSlot(3)[0].x - progressSlot(4)[0].x, 0.24, 1e-6);
}

// Gives the demo the three textures a progress frame binds. They are separate objects, so a draw's
// texture pointer tells whether it is background, bar or slot.
struct ProgressRig : SceneRig {
    ProgressRig() : SceneRig(60) {
        demo.loadingScreenTexture = std::make_unique<Texture>(rd, 1, 1);
        demo.barTexture = std::make_unique<Texture>(rd, 1, 1);
        demo.slotTexture = std::make_unique<Texture>(rd, 1, 1);
        rec.clearCalls();
    }
};

TEST(LoadingScreen, ProgressFrameFilledSlotsThenGlowOverAllTen) {
    for (int filled : {0, 1, 4, 10}) {
        ProgressRig rig;
        drawProgress(rig.demo, filled);
        const auto draws = rig.draws();
        ASSERT_EQ(draws.size(), size_t(1 + filled + 10)) << "filled " << filled;
        expectQuad(*draws[0], kBackground);
        EXPECT_EQ(draws[0]->state.textures[0], rig.demo.loadingScreenTexture->texture);
        for (int i = 0; i < filled + 10; ++i) {
            const RecordedCall& d = *draws[size_t(1 + i)];
            const bool bar = i < filled;
            // The slot numbers start again for the glow: with filled at 4, draws 1 to 4 are bars
            // in slots 0 to 3 and draws 5 to 14 are the glow in slots 0 to 9.
            const int slot = bar ? i : i - filled;
            const std::array<D3DVERTEX, 4> corners = progressSlot(slot);
            EXPECT_EQ(d.vertexAs<D3DVERTEX>()[0].x, corners[0].x) << "draw " << 1 + i;
            EXPECT_EQ(d.vertexAs<D3DVERTEX>()[2].x, corners[2].x) << "draw " << 1 + i;
            EXPECT_EQ(d.state.textures[0],
                      bar ? rig.demo.barTexture->texture : rig.demo.slotTexture->texture)
                << "draw " << 1 + i;
        }
        // Every draw adds to what is below, with device creation's factors.
        for (const RecordedCall* d : draws) {
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
            EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ZENABLE, 0u));
        }
        // Read from the recorder after the last call, not from a draw: drawProgress has to leave
        // blending switched off for whatever is drawn next.
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
        expectLoadingCamera(rig);
    }
}

TEST(LoadingScreen, ProgressFrameIsClearedBegunAndEnded) {
    ProgressRig rig;
    drawProgress(rig.demo, 3);
    std::vector<CallKind> frame;
    // Runs of the same call are folded into one entry, so the 14 draws of this frame appear once.
    // A draw before BeginScene or after EndScene would still show as an extra entry.
    for (const RecordedCall& c : rig.rec.calls())
        if (c.kind == CallKind::Clear2 || c.kind == CallKind::BeginScene ||
            c.kind == CallKind::EndScene || c.kind == CallKind::DrawPrimitive)
            if (frame.empty() || frame.back() != c.kind) frame.push_back(c.kind);
    EXPECT_EQ(frame, (std::vector<CallKind>{CallKind::Clear2, CallKind::BeginScene,
                                            CallKind::DrawPrimitive, CallKind::EndScene}));
    const auto clears = rig.rec.callsOf(CallKind::Clear2);
    EXPECT_EQ(clears[0]->clear().flags, uint32_t(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
}

// ---- the preload

struct Preloaded : SceneRig {
    // Between the progress frames: the surfaces made (textures) in each
    // stretch of the loading, stretch 0 before the first frame.
    std::vector<size_t> surfacesPerStretch{0};
    std::vector<int> filledPerFrame;

    // The recorded calls are gone through only after preload has returned, because the bar texture
    // that identifies a filled slot is made during the preload.
    Preloaded() : SceneRig(60) {
        rec.clearCalls();
        preload(demo);
        int bars = -1;
        for (const RecordedCall& c : rec.calls()) {
            if (c.kind == CallKind::BeginScene) {
                bars = 0;
            } else if (c.kind == CallKind::EndScene) {
                filledPerFrame.push_back(bars);
                // Each frame's end opens a new stretch; ten frames therefore leave eleven, the
                // last one holding what is loaded after the full bar.
                surfacesPerStretch.push_back(0);
                bars = -1;
            } else if (c.kind == CallKind::CreateSurface) {
                ++surfacesPerStretch.back();
            } else if (c.kind == CallKind::DrawPrimitive && bars >= 0 &&
                       c.state.textures[0] == demo.barTexture->texture) {
                ++bars;
            }
        }
    }
};

// Counts materials, not distinct paths: two materials that name the same map count as two. The
// preload test takes this as the number of surfaces made for a scene, one for each mapped
// material.
size_t mappedMaterials(const Scene& scene) {
    size_t n = 0;
    for (const Material& m : scene.materials)
        n += m.mapPath.empty() ? 0 : 1;
    return n;
}

TEST(Preload, TenProgressFramesOneMoreSlotEach) {
    Preloaded p;
    EXPECT_EQ(p.filledPerFrame, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Preload, WhatLoadsBetweenTheProgressFrames) {
    Preloaded p;
    ASSERT_EQ(p.surfacesPerStretch.size(), 11u);
    const Demo& d = p.demo;
    // Scene files make no textures; their material textures do.
    const std::vector<size_t> expected = {
        3,                              // the loading screen's own three
        0,                              // ville.mdl read
        mappedMaterials(*d.cityScene),  // its textures
        0,                              // Cimetierre.mdl read
        mappedMaterials(*d.cemeteryScene),
        0,                                     // Grotte.mdl read
        mappedMaterials(*d.caveScene),         // its textures
        0,                                     // tour.mdl read
        mappedMaterials(*d.towerScene),        // its textures
        0,                                     // Particle.mdl read
        mappedMaterials(*d.sphereScene) + 18,  // after the full bar: spheres, pictures
    };
    EXPECT_EQ(p.surfacesPerStretch, expected);
    // Guards the table above: scenes with no mapped materials would make its counts 0 and let it
    // pass with no texture loaded.
    for (const Scene* s : {d.cityScene.get(), d.cemeteryScene.get(), d.caveScene.get(),
                           d.towerScene.get(), d.sphereScene.get()})
        EXPECT_GT(mappedMaterials(*s), 0u);
    for (const Material& m : d.particleScene->materials)
        EXPECT_EQ(m.texture, nullptr) << m.name;
    for (size_t i = 0; i < 18; ++i)
        EXPECT_NE(d.pictures[i], nullptr) << i;
}

TEST(Preload, LightingFloorsHalfTurnAndFirstCamera) {
    Preloaded p;
    const Demo& d = p.demo;
    const std::array<uint32_t, 3> white{255, 255, 255}, none{0, 0, 0};
    EXPECT_EQ(d.cityScene->lightingFloor, white);
    EXPECT_EQ(d.cemeteryScene->lightingFloor, white);
    EXPECT_EQ(d.towerScene->lightingFloor, white);
    EXPECT_EQ(d.sphereScene->lightingFloor, white);
    EXPECT_EQ(d.caveScene->lightingFloor, none);
    EXPECT_EQ(d.particleScene->lightingFloor, none);

    // Half a turn about y with sin(pi) of the single-precision pi.
    const D3DMATRIX& o = d.cityScene->orientationMatrix;
    // The float nearest pi lies slightly above pi, hence the small negative sine. EXPECT_FLOAT_EQ
    // allows only 4 units in the last place, so a plain 0 in these two cells would fail.
    const float sinPi = -8.742278e-8f;
    const float expected[3][3] = {{-1, 0, sinPi}, {0, 1, 0}, {-sinPi, 0, -1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(o(r, c), expected[r][c]) << r << "," << c;
    EXPECT_EQ(d.cityScene->currentCamera, d.cityScene->cameras.at(0));
}

// ---- who releases what

// Which shared assets are loaded while each scene runs, for a whole pass.
struct Holdings {
    int32_t key;
    bool city, pictures, spheres, cemetery, particle, cave, tower;
    bool operator==(const Holdings&) const = default;
};

Holdings holdings(const Demo& d) {
    return {d.currentKey,
            d.cityScene != nullptr,
            d.pictures[0] != nullptr,
            d.sphereScene != nullptr,
            d.cemeteryScene != nullptr,
            d.particleScene != nullptr,
            d.caveScene != nullptr,
            d.towerScene != nullptr};
}

// Plays the demo from its start and returns one row for the opening scene and one for each scene
// change. A row is taken after the frame that switched, so what the outgoing scene released is
// already missing from it. The pass ends when the rig has a message, when scene 10 comes round
// again, or at the latest after 450 seconds' worth of frames, 4500 at 10 a second.
std::vector<Holdings> runPass(SceneRig& rig) {
    rig.start();
    std::vector<Holdings> seen{holdings(rig.demo)};
    for (int64_t k = 0; k < int64_t(450) * rig.fps && rig.messages.empty(); ++k) {
        const int32_t key = rig.demo.currentKey;
        rig.demo.frame();
        rig.rec.clearCalls();
        rig.clock.advance();
        if (rig.demo.currentKey != key) {
            seen.push_back(holdings(rig.demo));
            if (rig.demo.currentKey == 10) break;  // the loop's second pass
        }
    }
    return seen;
}

std::string describe(const Holdings& h) {
    return "key " + std::to_string(h.key) + ": " + (h.city ? "city " : "") +
           (h.pictures ? "pictures " : "") + (h.spheres ? "spheres " : "") +
           (h.cemetery ? "cemetery " : "") + (h.particle ? "particle " : "") +
           (h.cave ? "cave " : "") + (h.tower ? "tower" : "");
}

// An asset missing from a row was released by the scene of the row above: the cave is there in the
// row of 8 and gone in that of 6, so 8 let it go.
TEST(SharedAssets, LastUserReleasesWhenNotLooping) {
    SceneRig rig(10, false);
    const std::vector<Holdings> seen = runPass(rig);
    //                 key city  pics  sphr  cemy  part  cave  towr
    const std::vector<Holdings> expected = {
        {10, true, true, true, true, true, true, true},
        {8, true, true, true, true, true, true, true},
        {6, true, true, true, true, true, false, true},   // the title took the cave
        {3, true, true, true, false, true, false, true},  // the vault, the crypt
        {12, true, true, true, false, true, false, true},
        {5, true, true, true, false, true, false, false},    // the ghost, the tower
        {7, true, false, false, false, true, false, false},  // spheres and pictures
        {9, true, false, false, false, false, false, false},
        {2, true, false, false, false, false, false, false},
        {11, false, false, false, false, false, false, false},  // nothing left
        {1, false, false, false, false, false, false, false},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], expected[i]) << describe(seen[i]);
}

// The key is copied from the row itself, so only the flags are compared here, not the order of the
// scenes.
TEST(SharedAssets, EverythingSurvivesAPassWhenLooping) {
    SceneRig rig(10, true);
    const std::vector<Holdings> seen = runPass(rig);
    ASSERT_EQ(seen.back().key, 10);
    for (const Holdings& h : seen)
        EXPECT_EQ(h, (Holdings{h.key, true, true, true, true, true, true, true})) << describe(h);
}

// A scene that notes when it goes, and whether its textures went first.
std::vector<std::string>* gGone = nullptr;

struct NotingScene : Scene {
    NotingScene(RenderDevice* rd, std::string n) : Scene(rd), name(std::move(n)) {
        auto m = std::make_unique<Material>();
        m->texture = std::make_unique<Texture>(*rd, 1, 1);
        materials.append(std::move(m));
    }
    // This body runs before Scene's destructor, so the material list is still whole; a texture
    // found here means that the scene went before its textures were released.
    ~NotingScene() override {
        gGone->push_back(name + (materials.first->texture ? " with textures" : ""));
    }
    std::string name;
};

TEST(SharedAssets, LoopingDemoReleasesTheSixScenesInOrderAtTheEnd) {
    std::vector<std::string> gone;
    gGone = &gone;
    {
        // The rig, and the demo with it, is destroyed at the end of this block. gGone has to stay
        // set until then, because the scenes write to it as they go.
        SceneRig rig(10, true);
        Demo& d = rig.demo;
        d.cityScene = std::make_unique<NotingScene>(&rig.rd, "ville");
        d.sphereScene = std::make_unique<NotingScene>(&rig.rd, "MetaBall");
        d.cemeteryScene = std::make_unique<NotingScene>(&rig.rd, "Cimetierre");
        d.particleScene = std::make_unique<NotingScene>(&rig.rd, "Particle");
        d.caveScene = std::make_unique<NotingScene>(&rig.rd, "Grotte");
        d.towerScene = std::make_unique<NotingScene>(&rig.rd, "tour");
    }
    gGone = nullptr;
    // This is neither the order of the assignments above nor its reverse, so the demo's own
    // release order is what is checked. The bare names also show that each scene's texture was
    // gone first.
    EXPECT_EQ(gone, (std::vector<std::string>{"tour", "ville", "MetaBall", "Cimetierre", "Grotte",
                                              "Particle"}));
}

}  // namespace
}  // namespace qm
