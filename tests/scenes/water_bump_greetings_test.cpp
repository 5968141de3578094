/*
 * Checks the water scene on key 7: a bump-mapped grid drawn in three passes, 400 sprites around a
 * torus knot, and greetings with white flashes. The fixture loads the particle scene, whose knot
 * the sprites are seeded from, then enters at a set demo time, from which the fade to 243 s is
 * reckoned. Tests draw one frame and sort its draws by kind and first texture, or compare
 * vertices, light and camera with the same formulas worked out in double. The last ones follow
 * ownership: the white texture taken from the spheres, and what the leave releases.
 */
#include "scenes/water_bump_greetings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scenes/spheres.h"
#include "tests/scenes/spheres_water_rig.h"
#include "tests/support/state_expectations.h"
#include "tests/support/glyph_view.h"

namespace qm {
namespace {

// The spheres and the water on keys 5 and 7; the matrix row only notes the
// hand-over.
SceneTable waterTable() {
    // The row index is the key less one: row 4 holds key 5 and row 6 holds key 7. Rows not
    // replaced here keep the quiet table's entries.
    SceneTable t = quietTable();
    t[4] = {5, spheresFrame, spheresEnter, spheresLeave};
    t[6] = {7, waterFrame, waterEnter, waterLeave};
    return t;
}

struct WaterFixture : ::testing::Test {
    SpheresWaterRig rig{waterTable(), false};
    void SetUp() override { rig.loadParticle(); }
    WaterState& state() { return rig.demo->state<WaterState>(); }

    // The scene takes its entry time from the last frame drawn.
    void enterAfterFrameAt(double te) {
        rig.at(te);
        // Must come before the switch, because the entry reads its start time from here, and the
        // fade of the water depends on that time.
        rig.demo->demoTime = te;
        rig.demo->switchScene(7);
    }

    struct Counts {
        size_t grid = 0, sprites = 0, glyphs = 0, white = 0;
    };
    Counts count() {
        Counts c;
        // Grid draws are told by their kind, as they are the indexed vertex buffer draws. The
        // others are sorted by the texture on stage 0, and a draw that matches none of them is not
        // counted.
        for (const RecordedCall* d : rig.draws()) {
            if (d->kind == CallKind::DrawIndexedPrimitiveVB) {
                ++c.grid;
                continue;
            }
            const Direct3DTexture* tex = d->state.textures[0];
            if (tex == state().sprite->texture)
                ++c.sprites;
            else if (tex == state().white->texture)
                ++c.white;
            else if (isGlyph(tex))
                ++c.glyphs;
        }
        return c;
    }
    bool isGlyph(const Direct3DTexture* tex) const {
        // Empty slots are skipped, so this also works while the table is only partly filled. The
        // search covers the blank glyph too, so spaces count as characters drawn.
        for (const auto& glyph : rig.demo->glyphTable)
            if (glyph && glyph->texture == tex) return true;
        return false;
    }
    std::vector<const RecordedCall*> gridDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : rig.draws())
            if (d->kind == CallKind::DrawIndexedPrimitiveVB) out.push_back(d);
        return out;
    }
};

// Lengths in characters, spaces included.
constexpr size_t kGreetingLengths[21] = {7, 15, 10, 8, 5,  9,  11, 4, 5, 6, 12,
                                         5, 8,  19, 5, 13, 11, 14, 6, 8, 9};

TEST_F(WaterFixture, EnterBuildsTheGridFontCaptionsAndQuads) {
    enterAfterFrameAt(240.4);
    WaterState& s = state();
    EXPECT_DOUBLE_EQ(s.enterTime, 240.4);

    // Vertex (i, j) lies at ((0.1 i - 0.5) x 4.2, (0.1 j - 0.5) x 4.2) with u = 0.1 i and v = 1 -
    // 0.1 j. For (5, 3) that is x = 0, y = -0.84, u = 0.5, v = 0.7.
    const struct {
        int i, j;
        float x, y, u, v;
    } vertices[] = {{0, 0, -2.1f, -2.1f, 0, 1},
                    {10, 10, 2.1f, 2.1f, 1, 0},
                    {5, 3, 0, -0.84f, 0.5f, 0.7f},
                    {10, 0, 2.1f, -2.1f, 1, 1}};
    D3DNORMALTEX2VERTEX* grid = s.grid->lock();
    for (const auto& c : vertices) {
        // Rows of 11 vertices, with i running fastest. Both texture pairs start out equal; only
        // the first is moved later.
        const D3DNORMALTEX2VERTEX& v = grid[11 * c.j + c.i];
        EXPECT_TRUE(near(v.x, c.x) && near(v.y, c.y)) << c.i << "," << c.j;
        EXPECT_FLOAT_EQ(v.z, 0);
        EXPECT_FLOAT_EQ(v.nz, 1);
        EXPECT_TRUE(near(v.tu1, c.u) && near(v.tv1, c.v)) << c.i << "," << c.j;
        EXPECT_TRUE(near(v.tu2, c.u) && near(v.tv2, c.v)) << c.i << "," << c.j;
    }
    s.grid->unlock();
    // 10 x 10 cells of two triangles with three indices each.
    EXPECT_EQ(s.grid->indexCount, 600u);

    // The font fills slots 0 to 63, and slot 254 is set apart from them; the slots between must
    // stay empty.
    for (size_t slot = 0; slot < 255; ++slot)
        EXPECT_EQ(bool(rig.demo->glyphTable[slot]), slot < 64 || slot == 254) << slot;

    for (size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(std::strlen(kGreetings[i]), kGreetingLengths[i]) << kGreetings[i];
        EXPECT_EQ(size_t(s.greetings[i]->glyphCount), kGreetingLengths[i]);
        EXPECT_EQ(s.greetings[i]->mode, 1);
        EXPECT_FLOAT_EQ(s.greetings[i]->scaleX, 0.04f);
        EXPECT_FLOAT_EQ(s.greetings[i]->advance, 0.06f);
    }
    // Two entries keep a blank cell right after their first letter.
    for (size_t i : {11u, 12u}) {
        EXPECT_EQ(kGreetings[i][1], ' ');
        EXPECT_EQ(s.greetings[i]->glyphs[1], TextWriter::kBlankGlyph);
        EXPECT_EQ(std::strchr(kGreetings[i] + 2, ' '), nullptr);
    }
    // The first and the last of 21 greetings, 31.5 s apart, so 1575 ms from one to the next on
    // average.
    EXPECT_EQ(s.greetings[0]->startMs, 247500u);
    EXPECT_EQ(s.greetings[20]->startMs, 279000u);
    EXPECT_FLOAT_EQ(s.greetings[16]->originX, -0.2f);
    EXPECT_FLOAT_EQ(s.greetings[16]->originY, -0.2f);
    EXPECT_EQ(s.flashes[4]->startMs, 268200u);
    EXPECT_EQ(s.closing->startMs, 280000u);
    EXPECT_EQ(s.closing->endMs, 285400u);

    const DeviceState& st = rig.rec.state();
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_ZENABLE, 0u));
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_NONE)));
    EXPECT_FLOAT_EQ(rig.rd.eye.z, 1);
    EXPECT_FLOAT_EQ(rig.rd.fieldOfView, 1.2f);
    EXPECT_FLOAT_EQ(rig.rd.nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(rig.rd.farPlane, 5);
    const D3DLVERTEX& corner = rig.demo->scratchQuad[1];
    EXPECT_TRUE(near(corner.x, 0.2) && near(corner.y, -0.3));
    // The texture coordinates stop 0.002 short of the edges, a margin that the sprite vertices
    // show as well.
    EXPECT_TRUE(near(corner.tu, 0.002) && near(corner.tv, 0.998));
}

TEST_F(WaterFixture, SpritesLieAroundTheirKnotVertexWithColoursInRange) {
    enterAfterFrameAt(240.4);
    const MeshObject* knot = rig.demo->particleScene->FindMesh("Torus Knot01");
    ASSERT_NE(knot, nullptr);
    // Each sprite has a record in both sets, seeded from the same knot vertex. A record may lie up
    // to 2 from that vertex on each axis.
    for (uint32_t i = 0; i < 400; ++i) {
        const MeshVertex& p = knot->vertices[knotVertexOf(i, knot->vertexCount)];
        for (const KnotSprite* k : {&state().setA[i], &state().setB[i]}) {
            EXPECT_LE(std::fabs(k->x - p.x), 2.0f) << i;
            EXPECT_LE(std::fabs(k->y - p.y), 2.0f) << i;
            EXPECT_LE(std::fabs(k->z - p.z), 2.0f) << i;
            for (float c : {k->red, k->green, k->blue}) {
                // The frame multiplies these by 255 and cuts them to bytes, so a value outside 0
                // to 1 would not fit its colour channel.
                EXPECT_GE(c, 0.0f);
                EXPECT_LE(c, 1.0f);
            }
        }
    }
}

struct SeedCase {
    uint32_t sprite, vertices, expected;
};

class KnotSeeds : public ::testing::TestWithParam<SeedCase> {};

TEST_P(KnotSeeds, EveryVertexSeedsItsShareAndNonePastTheMeshIsRead) {
    // The rows fit a share of 400 / vertices sprites each, at least one, with the sprite divided
    // by that share and wrapped at the vertex count. For 183 vertices the share is 2, and sprite
    // 399 gives 199 - 183 = 16. For 500 vertices the share would be 0 without the lower bound.
    EXPECT_EQ(knotVertexOf(GetParam().sprite, GetParam().vertices), GetParam().expected);
}

// 183 vertices: two sprites each, so sprites 366 on wrap to the first.
INSTANTIATE_TEST_SUITE_P(Seeds, KnotSeeds,
                         ::testing::Values(SeedCase{0, 183, 0}, SeedCase{1, 183, 0},
                                           SeedCase{2, 183, 1}, SeedCase{365, 183, 182},
                                           SeedCase{366, 183, 0}, SeedCase{399, 183, 16},
                                           SeedCase{399, 200, 199}, SeedCase{399, 400, 399},
                                           SeedCase{399, 500, 399}, SeedCase{399, 1, 0}));

struct FadeCase {
    double t, te, q;
};

class WaterFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(WaterFade, RisesFromTheEntryToOneAt243) {
    // The factor is (t - te) / (243 - te), held at 1 from 243 s on: 241.7 is 1.3 s into a rise of
    // 2.6 s, which gives 0.5.
    EXPECT_NEAR(waterFadeFactor(GetParam().t, GetParam().te), GetParam().q, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Fade, WaterFade,
                         ::testing::Values(FadeCase{240.4, 240.4, 0}, FadeCase{241.7, 240.4, 0.5},
                                           FadeCase{243, 240.4, 1}, FadeCase{243.5, 240.4, 1},
                                           FadeCase{260, 240.4, 1}));

struct TimelineCase {
    // Counts expected in one frame. Only one of the two sprite sets is drawn at a time, hence 400
    // and not 800.
    double t;
    size_t grid, sprites, glyphs, white;
};

// Each greeting at rest (the one millisecond between its fade-in and its
// fade-out) is whole on screen: no letter past the view's side edges.
TEST_F(WaterFixture, EveryGreetingAtRestLiesInsideTheView) {
    enterAfterFrameAt(240.4);
    const WaterState& s = state();
    for (size_t i = 0; i < s.greetings.size(); ++i) {
        const uint32_t rest = s.greetings[i]->fadeInEndMs;
        // Half a millisecond past the end of the fade-in puts the time in the middle of the
        // resting millisecond, so rounding in the seconds value cannot move it to a neighbour.
        rig.frameAt((double(rest) + 0.5) / 1000.0);
        // The writers draw in order, each visible one a quad per character.
        std::vector<const RecordedCall*> glyphs;
        for (const RecordedCall* d : rig.draws())
            if (d->kind == CallKind::DrawPrimitive && isGlyph(d->state.textures[0]))
                glyphs.push_back(d);
        // Greetings overlap, so the glyphs of earlier ones still on screen come first in the list.
        // Adding up their lengths gives the place where this greeting's own glyphs begin.
        size_t first = 0;
        for (size_t k = 0; k < i; ++k)
            if (s.greetings[k]->startMs < rest && rest <= s.greetings[k]->endMs)
                first += size_t(s.greetings[k]->glyphCount);
        const size_t count = size_t(s.greetings[i]->glyphCount);
        // Fatal, because the iterators below would otherwise run past the end of the list.
        ASSERT_LE(first + count, glyphs.size()) << kGreetings[i];
        const std::vector<const RecordedCall*> own(glyphs.begin() + long(first),
                                                   glyphs.begin() + long(first + count));
        // The result is how far the worst corner lies beyond a side edge, so zero or less means
        // the whole greeting is in view.
        EXPECT_LE(farthestPastTheSides(own, rig.demo->glyphTable[254]->texture), 0.0f)
            << "\"" << kGreetings[i] << "\"";
    }
}

// Takes the fixture and adds the parameter to it, so that one test body can run each row with a
// newly built rig.
class WaterTimeline : public WaterFixture, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(WaterTimeline, DrawsWhatIsDueAtTheTime) {
    const TimelineCase& c = GetParam();
    enterAfterFrameAt(240.4);
    rig.frameAt(c.t);
    const Counts n = count();
    EXPECT_EQ(n.grid, c.grid);
    EXPECT_EQ(n.sprites, c.sprites);
    EXPECT_EQ(n.glyphs, c.glyphs);
    EXPECT_EQ(n.white, c.white);
}

// The glyph counts come from the greeting lengths: 7 for the first alone, and 8 + 9 = 17 for the
// last two. At 285.0 s the grid and the sprites have stopped, while the closing quad runs on to
// 285.4 s.
INSTANTIATE_TEST_SUITE_P(
    Timeline, WaterTimeline,
    ::testing::Values(TimelineCase{240.4, 0, 0, 0, 0},     // the entry frame: nothing due yet
                      TimelineCase{241.0, 3, 400, 0, 0},   // fading in
                      TimelineCase{247.6, 3, 400, 7, 1},   // first greeting, first flash
                      TimelineCase{282.0, 3, 400, 17, 1},  // greetings 20 and 21, closing
                      TimelineCase{285.0, 0, 0, 0, 1},     // only the closing quad
                      TimelineCase{285.5, 0, 0, 0, 0}));

struct LightCase {
    double t, q;
};

class WaterLight : public WaterFixture, public ::testing::WithParamInterface<LightCase> {};

TEST_P(WaterLight, PointLightWandersAndMaterialFollowsTheFade) {
    const double t = GetParam().t, q = GetParam().q;
    enterAfterFrameAt(240.4);
    rig.frameAt(t);
    // Two products of sines and cosines that move the light in x and y. Each stays within -1 to 1,
    // so the light keeps within 0.6 of the axis.
    const double A = std::sin(3.4 * t) * std::cos(1.2 * t) * std::cos(2 * t);
    const double B = std::sin(1.4 * t) * std::sin(4 * t) * std::cos(2 * t);

    const auto lights = rig.rec.callsOf(CallKind::SetLight);
    ASSERT_EQ(lights.size(), 1u);
    const D3DLIGHT& l = lights[0]->light;
    // The size of the Direct3D light structure, which the caller has to fill in itself; the 80 for
    // the material below is the same kind of field.
    EXPECT_EQ(l.dwSize, 76u);
    EXPECT_EQ(l.dltType, D3DLIGHT_POINT);
    // The colour carries the fade: 0.3 at 241.7 s, where q is 0.5, and 0.6 once the fade is over.
    EXPECT_TRUE(near(l.dcvColor.r, 0.6 * q) && near(l.dcvColor.b, 0.6 * q));
    EXPECT_FLOAT_EQ(l.dcvColor.a, 0);
    EXPECT_TRUE(near(l.dvPosition.x, 0.6 * A) && near(l.dvPosition.y, 0.6 * B));
    EXPECT_FLOAT_EQ(l.dvPosition.z, -1.4f);
    // The direction is given the same values as the position.
    EXPECT_TRUE(near(l.dvDirection.x, 0.6 * A) && near(l.dvDirection.z, -1.4));
    EXPECT_FLOAT_EQ(l.dvRange, 0);
    EXPECT_FLOAT_EQ(l.dvAttenuation0, 0);
    EXPECT_FLOAT_EQ(l.dvPhi, 0);

    const auto grid = gridDraws();
    ASSERT_EQ(grid.size(), 3u);
    // Taken as it stood at the first water pass, since the material is device state and the value
    // at the end of the frame need not be the one the grid was drawn with.
    const D3DMATERIAL m = rig.materialBefore(grid[0]);
    EXPECT_EQ(m.dwSize, 80u);
    EXPECT_TRUE(near(m.diffuse.g, q) && near(m.ambient.g, 0.4 * q));
    // Alpha stays at 1 through the fade; only the colours are scaled by q.
    EXPECT_FLOAT_EQ(m.diffuse.a, 1);
    EXPECT_FLOAT_EQ(m.ambient.a, 1);
    EXPECT_EQ(m.dwRampSize, 16u);
}

INSTANTIATE_TEST_SUITE_P(Light, WaterLight,
                         ::testing::Values(LightCase{241.7, 0.5}, LightCase{250.0, 1},
                                           LightCase{263.3, 1}));

TEST_F(WaterFixture, ThreeWaterPassesMakeTheEmboss) {
    enterAfterFrameAt(240.4);
    const double t = 250.0;
    rig.frameAt(t);
    const auto grid = gridDraws();
    ASSERT_EQ(grid.size(), 3u);
    const struct {
        uint32_t blend, src, dest, colourOp;
        Direct3DTexture* texture;
    } passes[] = {
        {0, D3DBLEND_ONE, D3DBLEND_ZERO, D3DTOP_SELECTARG1, state().bump->texture},
        {1, D3DBLEND_ONE, D3DBLEND_ONE, D3DTOP_MODULATE, state().bumpInverted->texture},
        {1, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, D3DTOP_MODULATE, state().water->texture},
    };
    for (size_t p = 0; p < 3; ++p) {
        const DeviceState& st = grid[p]->state;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_ALPHABLENDENABLE, passes[p].blend)) << p;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_SRCBLEND, passes[p].src)) << p;
        EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_DESTBLEND, passes[p].dest)) << p;
        EXPECT_TRUE(stageStateIs(st, 0, D3DTSS_COLOROP, passes[p].colourOp)) << p;
        EXPECT_EQ(st.textures[0], passes[p].texture) << p;
        EXPECT_TRUE(stageStateIs(st, 0, D3DTSS_ADDRESS, uint32_t(D3DTADDRESS_WRAP)));
        EXPECT_TRUE(stageStateIs(st, 0, D3DTSS_MINFILTER, uint32_t(D3DTFN_LINEAR)));
        EXPECT_TRUE(stageStateIs(st, 0, D3DTSS_MIPFILTER, uint32_t(D3DTFP_POINT)));
        EXPECT_EQ(grid[p]->draw().flags, 0u);  // no flags
    }

    // Vertex (i, j) = (3, 7): its height from the wave, and in the second
    // pass its first texture pair pulled towards the light.
    const int i = 3, j = 7, k = 11 * j + i;
    // The wave moves the grid between -2.004 and -1.196 in z, that is 0.404 either side of -1.6.
    const double z = 0.404 * std::cos(4 * t + j) * std::sin(5 * t + i) - 1.6;
    const double x = (0.1 * i - 0.5) * 4.2;
    const double A = std::sin(3.4 * t) * std::cos(1.2 * t) * std::cos(2 * t);
    // dx and dz lead from the vertex to the light. The fixed 4 under the root keeps d at 2 or
    // more, so the division is never by zero, and the pull of 0.04 x dx / d stays below 0.04.
    const double dx = 0.6 * A - x, dz = -1.4 - z, d = std::sqrt(dx * dx + dz * dz + 4);
    const D3DNORMALTEX2VERTEX* first = grid[0]->vertexAs<D3DNORMALTEX2VERTEX>();
    // The same index k gives different coordinates from pass to pass, so every recorded draw must
    // hold the vertices as they were when it was made.
    const D3DNORMALTEX2VERTEX* second = grid[1]->vertexAs<D3DNORMALTEX2VERTEX>();
    const D3DNORMALTEX2VERTEX* third = grid[2]->vertexAs<D3DNORMALTEX2VERTEX>();
    EXPECT_TRUE(near(first[k].z, z));
    EXPECT_TRUE(near(first[k].tu1, 0.3) && near(first[k].tv1, 0.3));
    EXPECT_TRUE(near(second[k].tu1, 0.3 + dx * 0.04 / d));
    EXPECT_TRUE(near(second[k].tv1, 0.3 + dz * 0.04 / d));
    // The second texture pair keeps its place while the first is pulled, and by the third pass the
    // first pair is back at 0.3 too.
    EXPECT_TRUE(near(second[k].tu2, 0.3) && near(second[k].tv2, 0.3));
    EXPECT_TRUE(near(third[k].tu1, 0.3) && near(third[k].tv1, 0.3));
}

struct KnotCase {
    double t;
};

class WaterKnot : public WaterFixture, public ::testing::WithParamInterface<KnotCase> {};

TEST_P(WaterKnot, SpritesFaceTheCircleCameraFromTheSetOfTheScaleSign) {
    const double t = GetParam().t;
    enterAfterFrameAt(240.4);
    rig.frameAt(t);
    // This equals 0.05 x sin 2t, so the cloud shrinks to a point and opens again, and the sets
    // change places at the moment when its size is zero and the change cannot be seen.
    const double s = 0.1 * std::sin(t) * std::cos(t);
    const std::array<KnotSprite, 400>& set = s >= 0 ? state().setA : state().setB;

    std::vector<const RecordedCall*> sprites;
    for (const RecordedCall* d : rig.draws())
        if (d->kind == CallKind::DrawPrimitive && d->state.textures[0] == state().sprite->texture)
            sprites.push_back(d);
    ASSERT_EQ(sprites.size(), 400u);

    // Drawn under the circling camera.
    const D3DMATRIX& V = sprites[0]->state.view;
    // A circle of radius 1.4 at height -1, once round in pi seconds.
    const double eye[3] = {1.4 * std::cos(2 * t), -1, 1.4 * std::sin(2 * t)};
    // The eye maps to the view origin.
    for (int c = 0; c < 3; ++c) {
        // Direct3D multiplies a row vector from the left, so the translation sits in row 3 and
        // each column gives one view coordinate.
        const double e = eye[0] * V(0, c) + eye[1] * V(1, c) + eye[2] * V(2, c) + V(3, c);
        EXPECT_NEAR(e, 0, 1e-4) << "column " << c;
    }

    // The first, one from the middle and the last sprite stand for all 400; draw n must belong to
    // record n.
    for (size_t n : {size_t(0), size_t(123), size_t(399)}) {
        const D3DLVERTEX* v = sprites[n]->vertexAs<D3DLVERTEX>();
        ASSERT_EQ(sprites[n]->vertexCount, 4u);
        // The corners cancel: the centre is the record scaled by s.
        const double cx = (v[0].x + v[1].x + v[2].x + v[3].x) / 4;
        const double cz = (v[0].z + v[1].z + v[2].z + v[3].z) / 4;
        EXPECT_NEAR(cx, s * set[n].x, 1e-4) << n;
        EXPECT_NEAR(cz, s * set[n].z, 1e-4) << n;
        // Both diagonals lie across the view direction (V's third column).
        for (int a : {0, 1}) {
            // In a strip of four, corners 0 and 3 and corners 1 and 2 are opposite, so 3 - a finds
            // the other end of the diagonal.
            const int b = 3 - a;
            const double along =
                (v[a].x - v[b].x) * V._13 + (v[a].y - v[b].y) * V._23 + (v[a].z - v[b].z) * V._33;
            EXPECT_NEAR(along, 0, 1e-5) << n;
        }
        const uint32_t red = uint32_t(set[n].red * 255.0f);
        // Cuts to whole numbers and does not round, as the scene must do for the packed colours to
        // be equal.
        EXPECT_EQ(v[0].color, rgbaColor(red, uint32_t(set[n].green * 255.0f),
                                        uint32_t(set[n].blue * 255.0f), 255));
        EXPECT_FLOAT_EQ(v[0].tu, 0.002f);
        EXPECT_FLOAT_EQ(v[1].tv, 0.998f);
        EXPECT_EQ(sprites[n]->draw().fvf, uint32_t(D3DFVF_LVERTEX));
        EXPECT_TRUE(stateIs(sprites[n]->state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(sprites[n]->state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
    }
}

// sin 2t is negative at 250 and 251 s and positive at 252 s.
INSTANTIATE_TEST_SUITE_P(Knot, WaterKnot,
                         ::testing::Values(KnotCase{250.0}, KnotCase{251.0}, KnotCase{252.0}));

TEST_F(WaterFixture, KnotCameraIsGivenBackAfterTheSprites) {
    enterAfterFrameAt(240.4);
    // The view set by the entry, under which the grid and text are drawn. The circling camera of
    // the sprites must not remain in force after the frame.
    const D3DMATRIX view = rig.rec.state().view;
    rig.frameAt(252.0);
    EXPECT_EQ(rig.rec.state().view, view);
    EXPECT_EQ(rig.rd.stackDepth(), 3u);
}

TEST(WaterTakeOver, SpheresHandTheirWhiteToTheWater) {
    SpheresWaterRig rig(waterTable(), false);
    rig.loadSpheres();
    rig.loadParticle();
    rig.enterAt(5, 210);
    rig.frameAt(239.0);
    // A plain pointer noted before the switch, used only to compare addresses. It shows that the
    // same texture object moves from one owner to the other and is not made again.
    const Texture* white = rig.demo->state<SpheresState>().white.get();
    ASSERT_NE(white, nullptr);
    rig.frameAt(240.4);  // past the spheres' limit: the water enters
    EXPECT_EQ(rig.demo->currentKey, 7);
    EXPECT_EQ(rig.demo->state<SpheresState>().white.get(), nullptr);
    EXPECT_EQ(rig.demo->state<WaterState>().white.get(), white);
    // Entered from inside a frame, the water gets the time of that very frame.
    EXPECT_DOUBLE_EQ(rig.demo->state<WaterState>().enterTime, 240.4);
}

struct HandOverCase {
    double t;
    // The limit is exclusive, so 287.0 s still belongs to key 7.
    int32_t key;
};

class WaterHandOver : public WaterFixture, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(WaterHandOver, MatrixTakesOverPast287) {
    enterAfterFrameAt(240.4);
    rig.frameAt(GetParam().t);
    EXPECT_EQ(rig.demo->currentKey, GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Limit, WaterHandOver,
                         ::testing::Values(HandOverCase{286.9, 7}, HandOverCase{287.0, 7},
                                           HandOverCase{287.05, 9}));

struct LeaveCase {
    // loop false means the last pass, after which the knot's scene is no longer needed; with loop
    // on it is kept for the next entry.
    bool loop;
    bool particleKept;
};

class WaterLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(WaterLeave, ReleasesItsOwnAndTheKnotOnlyOnTheLastPass) {
    SpheresWaterRig rig(waterTable(), GetParam().loop);
    rig.loadParticle();
    // The entry time is read from the demo time, so it is set before the scene is entered.
    rig.demo->demoTime = 240.4;
    rig.enterAt(7, 240.4);
    rig.frameAt(250);
    WaterState& s = rig.demo->state<WaterState>();
    // Clears the entry and frame calls, so the first call found below belongs to the switch.
    rig.rec.clearCalls();
    rig.enterAt(9, 287.1);

    ASSERT_FALSE(rig.rec.calls().empty());
    const RecordedCall* first = nullptr;
    for (const RecordedCall& c : rig.rec.calls())
        if (c.kind != CallKind::SetTransform) {  // the switch restores transforms first
            first = &c;
            break;
        }
    ASSERT_NE(first, nullptr);
    // Eviction has to lead the leave's device calls, ahead of any state it resets.
    EXPECT_EQ(first->kind, CallKind::EvictManagedTextures);
    EXPECT_FALSE(s.bump || s.water || s.bumpInverted || s.sprite || s.white || s.grid);
    EXPECT_FALSE(s.closing);
    for (const auto& g : s.greetings)
        EXPECT_FALSE(g);
    for (const auto& f : s.flashes)
        EXPECT_FALSE(f);
    // The glyph table belongs to the demo and not to the water's state, yet the leave has to empty
    // it as well.
    for (const auto& glyph : rig.demo->glyphTable)
        EXPECT_FALSE(glyph);
    EXPECT_EQ(bool(rig.demo->particleScene), GetParam().particleKept);

    const DeviceState& st = rig.rec.state();
    // Device state outlives the scene, so these are the stage settings that the next scene starts
    // from. Stage 1 is switched off and has no texture, and each stage reads its own coordinate
    // pair again.
    const struct {
        uint32_t stage;
        D3DTEXTURESTAGESTATETYPE type;
        uint32_t value;
    } stages[] = {
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE},   {0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP},
        {1, D3DTSS_ADDRESS, D3DTADDRESS_WRAP}, {0, D3DTSS_TEXCOORDINDEX, 0},
        {1, D3DTSS_TEXCOORDINDEX, 1},          {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {0, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    };
    for (const auto& c : stages)
        EXPECT_EQ(st.stage(c.stage, c.type), c.value) << c.stage << " " << c.type;
    EXPECT_EQ(st.textures[1], nullptr);
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
    EXPECT_TRUE(stateIs(st, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
}

INSTANTIATE_TEST_SUITE_P(Loop, WaterLeave,
                         ::testing::Values(LeaveCase{false, false}, LeaveCase{true, true}));

}  // namespace
}  // namespace qm
