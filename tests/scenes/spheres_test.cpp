/*
 * Plays the spheres scene against a recording device and checks what it leaves behind: the quads
 * and meshes drawn, their vertices, materials and render states, and the scene's own state from
 * entry to leaving. A typical test enters key 5 at one demo time, runs a frame at another and
 * reads the record, which the rig clears before the frame runs. Draws are told apart by vertex
 * format and call kind, then by their order in the frame. The picture index, the vertex wave and
 * the turn are also tested as plain functions, without a device. The last tests leave the scene,
 * by its time limit or by a key switch, and check what is released and what a second pass finds.
 */
#include "scenes/spheres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/math_constants.h"
#include "tests/scenes/spheres_water_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

// The spheres on key 5; the water's row only notes the hand-over.
SceneTable spheresTable() {
    SceneTable t = quietTable();
    // Rows are in key order from key 1, so key 5 sits at index 4. The water's key 7 keeps a row
    // that does nothing, so a hand-over shows only as a changed currentKey.
    t[4] = {5, spheresFrame, spheresEnter, spheresLeave};
    return t;
}

// GoogleTest builds a new fixture for each test and each parameter, so no case inherits a mesh
// already bent or a scene already entered by another. The rig is made with loop off.
struct SpheresFixture : ::testing::Test {
    SpheresWaterRig rig{spheresTable(), false};
    // The shared sphere scene and the pictures have to be in the demo before a test enters key 5,
    // because entering does not load them here.
    void SetUp() override { rig.loadSpheres(); }
    SpheresState& state() { return rig.demo->state<SpheresState>(); }

    // Vertex format and call kind together separate the three groups a frame can hold: lit quads,
    // indexed sphere meshes and pre-lit flashes. Record order is kept, and the tests rely on it
    // when they pick a quad by index.
    std::vector<const RecordedCall*> drawsOf(uint32_t fvf, CallKind kind) const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : rig.draws())
            if (d->kind == kind && d->draw().fvf == fvf) out.push_back(d);
        return out;
    }
    std::vector<const RecordedCall*> litQuads() const {
        return drawsOf(D3DFVF_VERTEX, CallKind::DrawPrimitive);
    }
    std::vector<const RecordedCall*> meshDraws() const {
        return drawsOf(D3DFVF_COLORTEX2, CallKind::DrawIndexedPrimitive);
    }
    std::vector<const RecordedCall*> flashDraws() const {
        return drawsOf(D3DFVF_LVERTEX, CallKind::DrawPrimitive);
    }
    // The solid sphere draws once on two texture stages, twice on one; the
    // line sphere once.
    size_t sphereDraws() const { return rig.rd.multiTexture ? 2 : 3; }
};

TEST_F(SpheresFixture, EnterSetsCameraStatesMeshesAndBuffers) {
    rig.enterAt(5, 210.0);
    const DeviceState& st = rig.rec.state();
    const struct {
        D3DRENDERSTATETYPE state;
        uint32_t value;
    } states[] = {
        {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
        {D3DRENDERSTATE_ZENABLE, 1},
        {D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRENDERSTATE_EDGEANTIALIAS, 2},
        {D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTDEPENDENT},
        {D3DRENDERSTATE_SUBPIXEL, 1},
        {D3DRENDERSTATE_SUBPIXELX, 0},
        {D3DRENDERSTATE_COLORKEYENABLE, 0},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
    };
    for (const auto& s : states)
        EXPECT_EQ(st.render(s.state), s.value) << "render state " << s.state;

    EXPECT_FLOAT_EQ(rig.rd.eye.z, 6);
    EXPECT_FLOAT_EQ(rig.rd.nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(rig.rd.farPlane, 40);
    EXPECT_EQ(rig.demo->savedWorld, st.world);

    SpheresState& s = state();
    // The line sphere must carry exactly this flag, while the solid sphere is checked by mask, so
    // other bits may be set on it without failing.
    EXPECT_EQ(s.lineSphere->flags, uint32_t(MESH_LINES));
    EXPECT_EQ(s.solidSphere->flags & 0x30u, 0x30u);
    EXPECT_EQ(s.solidSphere->environmentTexture, s.environment.get());
    // The rest arrays hold one entry per mesh vertex, since the wave starts from them again in
    // each frame.
    EXPECT_EQ(s.lineRest.size(), s.lineSphere->vertices.size());
    EXPECT_EQ(s.solidRest.size(), s.solidSphere->vertices.size());
    EXPECT_DOUBLE_EQ(s.enterTime, 210.0);

    // The backdrop quad: z -10, facing +z, corners just inside the texture.
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f};
    // Corners come in pairs: 0 and 1 share the low u, 2 and 3 the high u, and within a pair the
    // bottom corner (v 0.998) precedes the top one (v 0.002).
    const float vs[4] = {0.998f, 0.002f, 0.998f, 0.002f};
    for (int i = 0; i < 4; ++i) {
        const D3DVERTEX& v = rig.demo->litQuad[size_t(i)];
        EXPECT_FLOAT_EQ(v.z, -10);
        EXPECT_FLOAT_EQ(v.nz, 1);
        EXPECT_FLOAT_EQ(v.tu, us[i]);
        EXPECT_FLOAT_EQ(v.tv, vs[i]);
    }
    // Every streak starts within [-10, -2] at a speed within [0, 1].
    for (const SphereStreak& streak : s.streaks) {
        EXPECT_GE(streak.start, -10.0f);
        EXPECT_LE(streak.start, -2.0f);
        EXPECT_GE(streak.speed, 0.0f);
        EXPECT_LE(streak.speed, 1.0f);
    }
}

struct PhaseCase {
    double enter, t;
    size_t litQuads;  // backdrop, logo, streaks, picture
    bool spheres;
    size_t flashes;
};

// Entry time is part of the case because the fade-in depends on it as well as on the frame's time.
class SpheresPhases : public SpheresFixture, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(SpheresPhases, DrawsWhatThePhaseShows) {
    const PhaseCase& c = GetParam();
    rig.enterAt(5, c.enter);
    rig.frameAt(c.t);
    EXPECT_EQ(litQuads().size(), c.litQuads);
    // The expected count is asked of the fixture rather than written in the case, as it changes
    // with the number of texture stages the render device uses.
    EXPECT_EQ(meshDraws().size(), c.spheres ? sphereDraws() : 0u);
    EXPECT_EQ(flashDraws().size(), c.flashes);
}

// The full show: backdrop, 101 streaks in three rows, the picture, the logo.
constexpr size_t kFull = 1 + 303 + 1 + 1;

// At 209 nothing is drawn although a second has passed since entry, so elapsed time alone does not
// start the show. The frame at 220.5 falls between flashes, where the other full-show frames fall
// inside one. The last frame, 240.3, is still short of the hand-over.
INSTANTIATE_TEST_SUITE_P(Timeline, SpheresPhases,
                         ::testing::Values(PhaseCase{208, 209.0, 0, false, 0},  // idle
                                           PhaseCase{210, 210.0, 0, false, 0},  // at the entry
                                           PhaseCase{210, 211.0, 1, true, 0},   // fade-in
                                           PhaseCase{210, 212.0, 1, true, 0},   // spheres
                                           PhaseCase{210, 215.0, 2, true, 0},   // logo
                                           PhaseCase{210, 219.2, kFull, true, 1},
                                           PhaseCase{210, 220.5, kFull, true, 0},
                                           PhaseCase{210, 226.05, kFull, true, 1},
                                           PhaseCase{210, 233.5, kFull, true, 1},
                                           PhaseCase{210, 240.3, kFull, true, 1}));

// Brightness is (t - enter) / (212 - enter), held at 1 from 212 on, and k is a tenth of it.
// Entering at 209.5 and drawing at 210.5 gives 1 / 2.5 = 0.4 and k = 0.04, so a later entry rises
// faster and still ends at 212.
struct ScaleCase {
    double enter, t;
    float brightness;  // the backdrop's material
    float scale;       // the spheres' k
};

class SpheresGrowth : public SpheresFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SpheresGrowth, BrightnessAndScaleRiseTogetherUntil212) {
    const ScaleCase& c = GetParam();
    rig.enterAt(5, c.enter);
    rig.frameAt(c.t);
    const auto quads = litQuads();
    ASSERT_FALSE(quads.empty());
    // The backdrop is the first lit quad, so the last material set before it is its own.
    const D3DMATERIAL m = rig.materialBefore(quads[0]);
    EXPECT_TRUE(near(m.diffuse.r, c.brightness)) << m.diffuse.r;
    EXPECT_TRUE(near(m.ambient.g, c.brightness)) << m.ambient.g;
    // R is a rotation, so each of the first three rows of W = S R is k long.
    const auto spheres = meshDraws();
    ASSERT_FALSE(spheres.empty());
    const D3DMATRIX& w = spheres[0]->state.world;
    for (int row = 0; row < 3; ++row) {
        const double length =
            std::sqrt(w(row, 0) * w(row, 0) + w(row, 1) * w(row, 1) + w(row, 2) * w(row, 2));
        EXPECT_TRUE(near(float(length), c.scale)) << "row " << row << ": " << length;
    }
    // The scale stays in the upper 3 x 3 block; a scaled w would cancel it when positions are
    // divided by w.
    EXPECT_FLOAT_EQ(w._44, 1);
}

INSTANTIATE_TEST_SUITE_P(FadeIn, SpheresGrowth,
                         ::testing::Values(ScaleCase{210, 211.0, 0.5f, 0.05f},
                                           ScaleCase{209.5, 210.5, 0.4f, 0.04f},
                                           ScaleCase{211, 211.5, 0.5f, 0.05f},
                                           ScaleCase{210, 213.0, 1, 0.1f},
                                           ScaleCase{210, 225.0, 1, 0.1f}));

TEST_F(SpheresFixture, LogoSlidesInBrighteningPastWhite) {
    rig.enterAt(5, 210);
    // With f = (t - 215) / 3, g is f and m is 2 (1 - f). At 218.9, f is 1.3, so the diffuse is
    // expected above 1, unclamped, and m is -0.6, which puts corner 0 at x = 5.6 * 2.5 = 14.
    const struct {
        double t;
        float g, m;
    } cases[] = {{215.0, 0, 2}, {216.0, 1.0f / 3, 4.0f / 3}, {218.9, 1.3f, 2 * (1 - 3.9f / 3)}};
    for (const auto& c : cases) {
        rig.frameAt(c.t);
        const auto quads = litQuads();
        // Before 219.2 there are no streaks or picture, so the backdrop and the logo are the only
        // lit quads and the logo is the second.
        ASSERT_EQ(quads.size(), 2u);
        const RecordedCall* logo = quads[1];
        EXPECT_EQ(logo->state.textures[0], state().logo->texture);
        EXPECT_TRUE(near(rig.materialBefore(logo).diffuse.b, c.g, 1e-3)) << c.t;
        EXPECT_TRUE(stateIs(logo->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(logo->state, D3DRENDERSTATE_ZENABLE, 0u));
        const D3DVERTEX* v = logo->vertexAs<D3DVERTEX>();
        EXPECT_TRUE(near(v[0].x, (5 - c.m) * 2.5, 1e-3)) << c.t;
        EXPECT_TRUE(near(v[0].y, -27.5));
        EXPECT_TRUE(near(v[3].x, (-5 - c.m) * 2.5, 1e-3)) << c.t;
        EXPECT_TRUE(near(v[3].y, 2.5));
        // Here the device's state after the whole frame is read, not the state at the draw:
        // blending must be off again once the logo is done.
        EXPECT_TRUE(stateIs(rig.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));
    }
}

TEST_F(SpheresFixture, FullShowDriftsTheBackdropAndRacesTheStreaks) {
    rig.enterAt(5, 210);
    // The streaks run on u, the time since the full show began at 219.2, while the drift of the
    // backdrop, streaks and logo runs on the demo time t itself.
    const double t = 221.0, u = t - 219.2;
    rig.frameAt(t);
    const double C = std::cos(3 * t), N = std::sin(3 * t);
    const auto quads = litQuads();
    ASSERT_EQ(quads.size(), kFull);

    const D3DVERTEX* back = quads[0]->vertexAs<D3DVERTEX>();
    EXPECT_TRUE(near(back[0].x, C + 18.75));
    EXPECT_TRUE(near(back[0].y, N - 18.875));
    EXPECT_TRUE(near(back[3].x, C - 18.75));
    EXPECT_TRUE(near(back[3].y, N + 18.875));
    EXPECT_FLOAT_EQ(back[0].z, -10);

    // Streak 0's three rows, additive, at its own brightness.
    const SphereStreak& s0 = state().streaks[0];
    // A streak starting at -4 with speed 0.5 has p = -4 + 0.5 * 1.8 = -3.1. Its first row then
    // runs from -7.75 to -8.875 and its mirrored second row from 7.75 to 8.5, both before C is
    // added.
    const double p = s0.start + s0.speed * u;
    const struct {
        double xa, xb, yb, yt;
    } rows[] = {{2.5 * p + C, 2.5 * (p - 0.45) + C, N + 2.5, N + 3.5},
                {-2.5 * p + C, -2.5 * (p - 0.3) + C, N - 0.5, N + 0.5},
                {2.5 * p + C, 2.5 * (p - 0.3) + C, N - 3.5, N - 2.5}};
    for (int r = 0; r < 3; ++r) {
        // The three rows of one streak are drawn one after another, so streak 0 takes quads 1 to
        // 3, right after the backdrop.
        const RecordedCall* q = quads[size_t(1 + r)];
        const D3DVERTEX* v = q->vertexAs<D3DVERTEX>();
        EXPECT_TRUE(near(v[0].x, rows[r].xa, 1e-3)) << "row " << r;
        EXPECT_TRUE(near(v[0].y, rows[r].yb, 1e-3)) << "row " << r;
        EXPECT_TRUE(near(v[3].x, rows[r].xb, 1e-3)) << "row " << r;
        EXPECT_TRUE(near(v[3].y, rows[r].yt, 1e-3)) << "row " << r;
        EXPECT_TRUE(stateIs(q->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(q->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(q->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_EQ(q->state.textures[0], state().streak->texture);
        // Speed doubles as brightness, which works because both stay within 0 to 1.
        EXPECT_TRUE(near(rig.materialBefore(q).diffuse.r, s0.speed));
    }

    // The picture in its corner, then the logo bobbing.
    const RecordedCall* picture = quads[304];
    // The picture's corners contain neither C nor N: it stays put while everything around it
    // drifts.
    const D3DVERTEX* pv = picture->vertexAs<D3DVERTEX>();
    EXPECT_TRUE(near(pv[0].x, -4.5) && near(pv[0].y, 4.75));
    EXPECT_TRUE(near(pv[3].x, -14.5) && near(pv[3].y, 16.75));
    EXPECT_TRUE(stateIs(picture->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
    // The logo keeps the 25 x 30 size it had while sliding in, but its centre now swings by N
    // across and 1.4 C up and down.
    const D3DVERTEX* lv = quads[305]->vertexAs<D3DVERTEX>();
    EXPECT_TRUE(near(lv[0].x, N + 12.5) && near(lv[0].y, 1.4 * C - 25));
    EXPECT_TRUE(near(lv[3].x, N - 12.5) && near(lv[3].y, 1.4 * C + 5));
}

struct PictureCase {
    double u;
    int index;
};

class SpheresPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SpheresPictures, ChangeAboutTwiceASecondAndWrapAfterEighteen) {
    EXPECT_EQ(spheresPictureIndex(GetParam().u), GetParam().index);
}

// (u + 0.85) x 2.1134: 1.80 at the start, 18.70 at u = 8, 19.97 at 8.6.
INSTANTIATE_TEST_SUITE_P(Cycle, SpheresPictures,
                         ::testing::Values(PictureCase{0, 1}, PictureCase{0.4, 2},
                                           PictureCase{1.0, 3}, PictureCase{7.6, 17},
                                           PictureCase{8.0, 0}, PictureCase{8.6, 1}));

TEST_F(SpheresFixture, ShownPictureIsTheSharedOneOfTheIndex) {
    rig.enterAt(5, 210);
    // At u = 8 the product is 18.70, well away from a whole number, so rounding in 219.2 + 8.0
    // cannot change the index.
    rig.frameAt(219.2 + 8.0);  // index 0: "pic1.jpg" again
    const auto quads = litQuads();
    ASSERT_EQ(quads.size(), kFull);
    EXPECT_EQ(quads[304]->state.textures[0], rig.demo->pictures[0]->texture);
}

TEST_F(SpheresFixture, BothSpheresTakeTheSameWaveFromTheirEntryShape) {
    rig.enterAt(5, 210);
    rig.frameAt(213.0);
    SpheresState& s = state();
    // This has to be a copy, since the second frame writes its result into the same mesh vertices.
    const std::vector<MeshVertex> first = s.lineSphere->vertices;
    // The file's two spheres have the same vertices, so they stay equal.
    ASSERT_EQ(s.lineSphere->vertices.size(), s.solidSphere->vertices.size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        const MeshVertex& p = s.lineSphere->vertices[i];
        const MeshVertex& q = s.solidSphere->vertices[i];
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
        EXPECT_FLOAT_EQ(p.z, q.z);
        moved = moved || p.x != s.lineRest[i].x;
    }
    EXPECT_TRUE(moved);
    // A second frame at the same time bends the entry shape again, not the
    // bent one.
    rig.frameAt(213.0);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(s.lineSphere->vertices[i].x, first[i].x);
        EXPECT_FLOAT_EQ(s.lineSphere->vertices[i].z, first[i].z);
    }
}

class SpheresWave : public ::testing::TestWithParam<float> {};

TEST_P(SpheresWave, WorkedVertexAtTheTopPole) {
    // (0, 25, 0) at time s, each step from the values the one before left.
    const double s = GetParam();
    // The wave moves x by the distance in x and y, then y by the distance in the new x and z, then
    // z by the distance in the new x and y. At s = 0 that gives d1 about 23.58, d2 about 23.90, so
    // y is about 48.90, and d3 about -5.32. Reading unmoved coordinates in a later step would give
    // other numbers.
    const double d1 = std::sin(25 * 0.0434 + s) * 800 / 30;
    const double r2 = std::fabs(d1);
    const double d2 = std::sin(r2 * 0.0434 + s) * 800 / (r2 + 5);
    const double y = 25 + d2;
    const double r3 = std::sqrt(d1 * d1 + y * y);
    const double d3 = std::sin(r3 * 0.0436 + 22 - s) * 800 / (r3 + 50);

    std::vector<MeshVertex> line(1), solid(1);
    line[0].y = 25;
    solid[0].x = 1;  // the solid sphere takes the same offsets from its own place
    wobbleSpheres(line, solid, GetParam());
    EXPECT_TRUE(near(line[0].x, d1, 1e-3));
    EXPECT_TRUE(near(line[0].y, y, 1e-3));
    EXPECT_TRUE(near(line[0].z, d3, 1e-3));
    EXPECT_TRUE(near(solid[0].x, 1 + d1, 1e-3));
    // The solid vertex started at y = 0, so it shows the bare offset d2 where the line vertex
    // shows 25 + d2.
    EXPECT_TRUE(near(solid[0].y, d2, 1e-3));
    EXPECT_TRUE(near(solid[0].z, d3, 1e-3));
}

INSTANTIATE_TEST_SUITE_P(Times, SpheresWave, ::testing::Values(0.0f, 1.5f, 4.0f));

// The line sphere drives the loop, and the solid sphere is written only as far as it reaches. All
// vertices start at y = 25, so equal results show that the first two pairs moved alike and that
// the third line vertex, which has no partner, moved too.
TEST(SpheresWaveEdge, SolidSphereWithFewerVerticesIsNotReadPastItsEnd) {
    std::vector<MeshVertex> line(3), solid(2);
    for (MeshVertex& v : line)
        v.y = 25;
    for (MeshVertex& v : solid)
        v.y = 25;
    wobbleSpheres(line, solid, 1.5f);
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_FLOAT_EQ(solid[1].y, line[1].y);
    EXPECT_FLOAT_EQ(line[2].y, line[0].y);  // the line sphere's own vertices all bend
}

struct TurnCase {
    double t;
    D3DMATRIX expected;
};

class SpheresTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SpheresTurn, UpperBlockOnlyAndTheWorkedAngles) {
    D3DMATRIX m = D3DMATRIX::identity();
    // A value the identity does not have, so a turn that rewrote the whole matrix would be caught.
    m._14 = 7;  // outside the block: kept
    turnSpheres(m, GetParam().t);
    const D3DMATRIX& e = GetParam().expected;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(near(m(i, j), e(i, j), 1e-5)) << i << "," << j << ": " << m(i, j);
    EXPECT_FLOAT_EQ(m._14, 7);
    EXPECT_FLOAT_EQ(m._44, 1);
}

// At t = pi / 2, b = pi / 2 and the rows reduce to angles of a - c = -0.35 pi.
D3DMATRIX quarterTurn() {
    // The angle is -63 degrees, so the rows come to about (0.454, 0, -0.891), (-0.891, 0, -0.454)
    // and (0, 1, 0), which is still a rotation without mirroring.
    const double w = -0.35 * kPi;
    D3DMATRIX m = D3DMATRIX::identity();
    m._11 = float(std::cos(w)), m._12 = 0, m._13 = float(std::sin(w));
    m._21 = float(std::sin(w)), m._22 = 0, m._23 = float(-std::cos(w));
    m._31 = 0, m._32 = 1, m._33 = 0;
    return m;
}

INSTANTIATE_TEST_SUITE_P(Angles, SpheresTurn,
                         ::testing::Values(TurnCase{0, D3DMATRIX::identity()},
                                           TurnCase{kPi / 2, quarterTurn()}));

TEST_F(SpheresFixture, FlashesAreWhiteQuadsOverTheScreen) {
    rig.enterAt(5, 210);
    rig.frameAt(226.05);
    const auto flashes = flashDraws();
    ASSERT_EQ(flashes.size(), 1u);
    const D3DLVERTEX* v = flashes[0]->vertexAs<D3DLVERTEX>();
    // The flash is 18 x 15 around the origin, and its corner 0 is the top one, unlike the lit
    // quads, whose corner 0 is at the bottom.
    EXPECT_TRUE(near(v[0].x, 9) && near(v[0].y, 7.5));
    EXPECT_TRUE(near(v[3].x, -9) && near(v[3].y, -7.5));
    EXPECT_EQ(flashes[0]->state.textures[0], state().white->texture);
    EXPECT_TRUE(stateIs(flashes[0]->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
    EXPECT_TRUE(stateIs(flashes[0]->state, D3DRENDERSTATE_ZENABLE, 0u));
}

struct HandOverCase {
    double t;
    int32_t key;
};

class SpheresHandOver : public SpheresFixture,
                        public ::testing::WithParamInterface<HandOverCase> {};

// The switch happens inside the frame that passes the limit, so currentKey has already changed
// when it returns. The matrix stack depth must be 3 whether or not the scene was left. The last
// two cases lie only about 2.4e-8 s apart, and a time equal to the lower one still belongs to the
// spheres.
TEST_P(SpheresHandOver, WaterTakesOverPast240Point4) {
    rig.enterAt(5, 210);
    rig.frameAt(GetParam().t);
    EXPECT_EQ(rig.demo->currentKey, GetParam().key);
    EXPECT_EQ(rig.rd.stackDepth(), 3u);
}

// The limit is 240.4 in single precision, 240.39999997615814.
INSTANTIATE_TEST_SUITE_P(Limit, SpheresHandOver,
                         ::testing::Values(HandOverCase{240.3999, 5},
                                           HandOverCase{240.39999997615814, 5},
                                           HandOverCase{240.4, 7}));

struct LeaveCase {
    bool loop;
    bool sharedKept;
};

// Not built on the fixture, because loop differs per case and the fixture's rig fixes it to false.
class SpheresLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(SpheresLeave, SharedAssetsGoOnlyOnTheLastPass) {
    SpheresWaterRig rig(spheresTable(), GetParam().loop);
    rig.loadSpheres();
    rig.enterAt(5, 210);
    rig.frameAt(220);
    SpheresState& s = rig.demo->state<SpheresState>();
    Texture* white = s.white.get();
    // Clearing the record here makes the eviction count below cover only the leaving, not the
    // frame before it.
    rig.rec.clearCalls();
    rig.enterAt(1, 240.5);  // leaves the spheres for a row that does nothing

    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    EXPECT_FALSE(s.environment || s.backdrop || s.logo || s.streak);
    EXPECT_TRUE(s.lineRest.empty() && s.solidRest.empty());
    for (const auto& flash : s.flashes)
        EXPECT_FALSE(flash);
    // The address is compared, not just presence, so releasing the texture and loading it anew
    // would fail.
    EXPECT_EQ(s.white.get(), white);  // kept for the water scene
    EXPECT_EQ(bool(rig.demo->sphereScene), GetParam().sharedKept);
    for (const auto& picture : rig.demo->pictures)
        EXPECT_EQ(bool(picture), GetParam().sharedKept);
}

INSTANTIATE_TEST_SUITE_P(Loop, SpheresLeave,
                         ::testing::Values(LeaveCase{false, false}, LeaveCase{true, true}));

TEST(SpheresLoop, SecondPassFindsTheFlagsAndStartsFromTheFileShape) {
    SpheresWaterRig rig(spheresTable(), true);
    rig.loadSpheres();
    MeshObject* line = rig.demo->sphereScene->FindMesh("Sphere02");
    // Copied before the first entry, because the wave bends the shared mesh in place.
    const std::vector<MeshVertex> file = line->vertices;
    rig.enterAt(5, 210);
    rig.frameAt(225);
    rig.enterAt(1, 240.5);
    // The pointer is still good here because a looping demo keeps the sphere scene when the
    // spheres are left.
    EXPECT_EQ(line->flags, uint32_t(MESH_LINES));
    EXPECT_EQ(rig.demo->sphereScene->FindMesh("Sphere01")->flags & 0x30u, 0x30u);

    rig.enterAt(5, 210);
    const SpheresState& s = rig.demo->state<SpheresState>();
    // The rest shape was emptied on leaving and is taken again from the mesh on entry. Unless the
    // mesh has its file shape back by then, the bend from the frame at 225 would become the new
    // rest shape and grow with each pass.
    ASSERT_EQ(s.lineRest.size(), file.size());
    for (size_t i = 0; i < file.size(); ++i) {
        EXPECT_FLOAT_EQ(s.lineRest[i].x, file[i].x);
        EXPECT_FLOAT_EQ(s.lineRest[i].y, file[i].y);
        EXPECT_FLOAT_EQ(s.lineRest[i].z, file[i].z);
    }
}

}  // namespace
}  // namespace qm
