/*
 * Checks the scene on key 4, which shows one lit quad and steps through a set of blurred textures
 * on it. The rig enters the scene as it is built, so each test starts with the entry's calls
 * recorded and the blur position at its start. Each frame makes a single draw, and frameTexture
 * turns that draw's texture back into an index, which is how the stepping tests read the position
 * from outside. The other tests cover what entry sets up, what stays on screen and what leaving
 * gives up.
 */
#include "scenes/unreached.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scenes/timed_scene_rig.h"

namespace qm {
namespace {

using namespace timed_scene;

struct UnreachedRig : Rig {
    UnreachedRig() : Rig(4, unreachedFrame, unreachedEnter, unreachedLeave) { enterAt(4, 0.5); }
    UnreachedState& s() { return demo.state<UnreachedState>(); }

    // The index in the blurred set of the texture the frame drew with.
    int frameTexture(double t) {
        frameAt(t);
        const auto draws = rec.draws();
        // EXPECT and not ASSERT, because a fatal gtest assertion returns no value and so cannot
        // stand in a method that returns int. The check on the next line then guards draws[0], and
        // -1 fails the callers' comparisons.
        EXPECT_EQ(draws.size(), 1u);
        if (draws.empty()) return -1;
        for (uint32_t i = 0; i < 20; ++i)
            if (s().blur->texture(i).texture == drawTexture(*draws[0])) return int(i);
        return -1;
    }
};

TEST(Unreached, EnterSetsCameraQuadMaterialAndTheBlurredSet) {
    UnreachedRig rig;
    EXPECT_EQ(rig.rd.eye.z, 0.6f);
    EXPECT_EQ(rig.rd.nearPlane, 0.01f);
    EXPECT_EQ(rig.rd.farPlane, 2.0f);

    struct Corner {
        float x, y, tu, tv;
    };
    // In triangle strip order. The normal points along +z, towards the eye at z = 0.6; u runs from
    // 0 at x = 0.6 to 1 at x = -0.6, and v grows as y falls.
    const Corner corners[4] = {
        {0.6f, 0.75f, 0, 0}, {0.6f, -0.75f, 0, 1}, {-0.6f, 0.75f, 1, 0}, {-0.6f, -0.75f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const D3DVERTEX& v = rig.demo.litQuad[i];
        EXPECT_EQ(v.x, corners[i].x) << i;
        EXPECT_EQ(v.y, corners[i].y) << i;
        EXPECT_EQ(v.z, 0.0f) << i;
        EXPECT_EQ(v.nx, 0.0f) << i;
        EXPECT_EQ(v.ny, 0.0f) << i;
        EXPECT_EQ(v.nz, 1.0f) << i;
        EXPECT_EQ(v.tu, corners[i].tu) << i;
        EXPECT_EQ(v.tv, corners[i].tv) << i;
    }

    const auto materials = rig.rec.callsOf(CallKind::SetMaterial);
    ASSERT_EQ(materials.size(), 1u);
    const D3DMATERIAL& m = materials[0]->material;
    EXPECT_EQ(m.diffuse.r, 1.0f);
    EXPECT_EQ(m.diffuse.g, 1.0f);
    EXPECT_EQ(m.diffuse.b, 1.0f);
    EXPECT_EQ(m.ambient.r, 1.0f);

    const BlurTextureSet& blur = *rig.s().blur;
    EXPECT_EQ(blur.count, 20u);
    EXPECT_EQ(blur.width, 512u);
    EXPECT_EQ(blur.height, 512u);
    EXPECT_EQ(blur.passes, 0u);
}

// From 20, 0.2 less a frame: texture 19 first, five frames a texture down to
// texture 1, then back to 19; texture 0 never.
TEST(Unreached, StepsFrom19DownTo1AndStartsAgain) {
    UnreachedRig rig;
    std::vector<int> shown;
    // A cycle is 19 textures x 5 frames = 95 frames, so 200 frames hold the wraps near frames 95
    // and 190 but not a third near 285.
    for (int k = 0; k < 200; ++k)
        shown.push_back(rig.frameTexture(1 + k / 60.0));
    EXPECT_EQ(shown[0], 19);
    std::vector<int> runs;  // frames each texture is held in the first cycle
    int wraps = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
        ASSERT_GE(shown[k], 1) << "frame " << k;
        ASSERT_LE(shown[k], 19) << "frame " << k;
        // A new index must be one step down or the jump from 1 to 19. Runs are measured in the
        // first cycle only: once wraps is 1, no run is opened or lengthened.
        if (k == 0 || shown[k] != shown[k - 1]) {
            if (k > 0 && shown[k] == 19) {
                EXPECT_EQ(shown[k - 1], 1) << "frame " << k;
                ++wraps;
            } else if (k > 0) {
                EXPECT_EQ(shown[k], shown[k - 1] - 1) << "frame " << k;
            }
            if (wraps == 0) runs.push_back(0);
        }
        if (wraps == 0) ++runs.back();
    }
    EXPECT_EQ(wraps, 2);  // a cycle lasts about 95 frames
    // Run i belongs to texture 19 - i. The loop below skips the first and last runs, which border
    // on the start and the wrap.
    ASSERT_EQ(runs.size(), 19u);
    // The position is a float, so a step may take a frame more or less.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i], 4) << "texture " << 19 - i;
        EXPECT_LE(runs[i], 6) << "texture " << 19 - i;
    }
}

TEST(Unreached, DrawsTheLitQuadAndNeverHandsOver) {
    UnreachedRig rig;
    for (int k = 0; k < 500; ++k) {
        rig.frameAt(1 + k * 2.0);  // far past every other scene's hand-over time
        ASSERT_EQ(rig.demo.currentKey, 4) << "frame " << k;
    }
    const auto draws = rig.rec.draws();
    // One draw after 500 frames: the recorder holds the last frame's draws, not those of the whole
    // run.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->draw().primitive, uint32_t(D3DPT_TRIANGLESTRIP));
    EXPECT_EQ(draws[0]->draw().fvf, uint32_t(D3DFVF_VERTEX));
    EXPECT_EQ(draws[0]->vertexCount, 4u);
    const D3DVERTEX* v = draws[0]->vertexAs<D3DVERTEX>();
    EXPECT_EQ(v[0].x, 0.6f);
    EXPECT_EQ(v[3].y, -0.75f);
}

TEST(Unreached, BlurPositionSurvivesALaterEntry) {
    UnreachedRig rig;
    for (int k = 0; k < 7; ++k)  // 20 - 7 x 0.2 = 18.6
        rig.frameAt(1 + k / 60.0);
    rig.enterAt(1, 2);
    rig.enterAt(4, 3);
    // The eighth frame goes on from 18.6. Had the second entry gone back to 20, this frame would
    // be at 19.8 and show texture 19.
    EXPECT_EQ(rig.frameTexture(4), 18);  // 18.4
}

TEST(Unreached, LeaveDestroysTheSetAndEvicts) {
    UnreachedRig rig;
    rig.frameAt(1);
    // Entering key 1 runs the leave of key 4. The state object outlives it, so s() can still be
    // asked whether the set is gone.
    rig.enterAt(1, 2);
    EXPECT_FALSE(rig.s().blur);
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
}

}  // namespace
}  // namespace qm
