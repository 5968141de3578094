/*
 * Runs the city scene's enter, frame and leave functions on a recording device and checks what
 * they draw and leave behind. The rig loads the real city file, enterAt starts the scene at 297 s,
 * and frameAt draws single moments after that. The times within a test go forward, because the
 * current camera, the start of its span and the fog depend on the frames before. No test calls
 * leave directly: it runs within the frame that passes 395 s. Quads are sorted into pictures and
 * text by the view they were drawn with, and window times are in milliseconds.
 */
#include "scenes/city_scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "scene/half_turn.h"
#include "tests/scenes/shared_scene_rig.h"
#include "tests/support/state_expectations.h"

namespace qm {
namespace {

using namespace shared_scene;

// Mesh names as the city file spells them, case included. The array is turned into a set for the
// lookup, so the order does not matter.
const char* const kShiny[10] = {"Voit01", "Taxi01",   "Gargouille", "Bus01",    "Decap01",
                                "Voit02", "Police01", "Police02",   "Police03", "Police04"};

// The real city file, made as the preload makes it: lighting floor 255,
// half a turn about the vertical, textures loaded, the first camera chosen.
struct CityRig : SharedSceneRig {
    // The functions are put in the table under key 2, which is why the tests enter with 2. By
    // default the device offers both kinds of fog and range, and the demo does not loop.
    explicit CityRig(Caps caps = {true, true, true}, bool loop = false)
        : SharedSceneRig(tableWith(2, cityScrollerFrame, cityScrollerEnter, cityScrollerLeave),
                         caps) {
        // Decides later whether leave keeps the loaded city for another pass.
        demo.loop = loop;
        loadShared(demo.cityScene, "ville.mdl");
        setHalfTurnAboutVertical(demo.cityScene->orientationMatrix);
        demo.cityScene->SelectCamera(0);
    }
    CityScrollerState& s() { return demo.state<CityScrollerState>(); }

    // The glyph quads: drawn with the text camera at (0, 0, 4.5).
    std::vector<const RecordedCall*> glyphDraws() const {
        // Comparing the floats exactly works because 4.5 and 1.0 are exact in binary and the
        // camera stands on the z axis.
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : quadDraws())
            if (d->state.view._43 == 4.5f) out.push_back(d);
        return out;
    }
    // The picture quads: drawn with the overlay camera at (0, 0, 1).
    std::vector<const RecordedCall*> pictureDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : quadDraws())
            if (d->state.view._43 == 1.0f) out.push_back(d);
        return out;
    }
    // The scene stores a pointer to its camera, so the index is found by comparing addresses; -1
    // means that no camera is selected.
    int cameraIndex() const {
        for (uint32_t n = 0; n < demo.cityScene->cameras.count; ++n)
            if (demo.cityScene->cameras.at(n) == demo.cityScene->currentCamera) return int(n);
        return -1;
    }
    // Where camera n stands at frame index f: its baked position record.
    D3DVECTOR cameraEyeAt(uint32_t n, uint32_t f) const {
        // The index is wrapped as the drawing does it, so callers may pass a frame beyond the end
        // of the track.
        const TrackRecord& r =
            demo.cityScene->cameras.at(n)->positionTrack.at(f % demo.cityScene->frameCount);
        return {r.x, r.y, r.z};
    }
};

// The texture bound at stage 0 when the draw was made, not the one bound now.
Direct3DTexture* drawTexture(const RecordedCall& draw) {
    return draw.state.textures[0];
}

// Reads the device as it stands after the last call, in contrast to the state stored with a draw.
uint32_t renderState(const CityRig& rig, D3DRENDERSTATETYPE s) {
    return rig.rec.state().render(s);
}
uint32_t lightState(const CityRig& rig, D3DLIGHTSTATETYPE s) {
    return rig.rec.state().light(s);
}

// ---- enter

TEST(CityEnter, CameraStatesQuadAndFirstCamera) {
    CityRig rig;
    rig.demo.cityScene->SelectCamera(2);  // as a previous pass may leave it
    // The scene's times count from the start of the demo, and 297 s becomes the zero point for the
    // camera frames and for the opening fog.
    rig.enterAt(2, 297.0);
    EXPECT_EQ(rig.rd.nearPlane, 0.03f);
    EXPECT_EQ(rig.rd.farPlane, 5.0f);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_ZENABLE), 1u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_CULLMODE), uint32_t(D3DCULL_NONE));
    EXPECT_EQ(rig.rd.display.clearColour, 0u);
    // The half sizes of the quad that the pictures are scaled from: 0.4 wide and 0.6 high.
    scene_rig::expectTemplateQuad(rig.demo.scratchQuad, 0.2f, 0.3f);
    EXPECT_EQ(rig.cameraIndex(), 0);
    // The entry camera (0, 0, 10) is what WORLD, VIEW and PROJECTION hold.
    EXPECT_FLOAT_EQ(rig.rec.state().view._43, 10);
    EXPECT_EQ(rig.demo.savedWorld, rig.rec.state().world);
    EXPECT_EQ(rig.s().t0, 297.0f);
    EXPECT_EQ(rig.s().segment, 0);
    EXPECT_EQ(rig.s().firstFrame, 0);
}

// The booleans after the caps are the expected outcome, not the device's abilities: the "table"
// device offers vertex fog too, yet vertex is false because the table kind is preferred.
struct FogCase {
    const char* name;
    Caps caps;
    bool table, vertex, range;
};

class CityEnterFog : public ::testing::TestWithParam<FogCase> {};

TEST_P(CityEnterFog, BlackLinearFogToFiveByTheDevicesKind) {
    const FogCase& c = GetParam();
    CityRig rig(c.caps);
    rig.enterAt(2, 297.0);
    EXPECT_EQ(rig.rd.fogOn, c.table || c.vertex);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGENABLE), uint32_t(c.table || c.vertex));
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_RANGEFOGENABLE), uint32_t(c.range));
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGTABLEMODE),
              uint32_t(c.table ? D3DFOG_LINEAR : D3DFOG_NONE));
    // With table fog the light state's fog mode has to stay at none, so that only one kind is
    // active.
    EXPECT_EQ(lightState(rig, D3DLIGHTSTATE_FOGMODE),
              uint32_t(c.vertex ? D3DFOG_LINEAR : D3DFOG_NONE));
    if (c.table) {
        EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGCOLOR), 0u);
        EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGTABLESTART), floatBits(0.0f));
        EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGTABLEEND), floatBits(5.0f));
    }
    if (c.vertex) {
        EXPECT_EQ(lightState(rig, D3DLIGHTSTATE_FOGSTART), floatBits(0.0f));
        EXPECT_EQ(lightState(rig, D3DLIGHTSTATE_FOGEND), floatBits(5.0f));
        EXPECT_EQ(lightState(rig, D3DLIGHTSTATE_FOGDENSITY), floatBits(0.4f));
    }
}

// The case name becomes part of the test name, so it must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, CityEnterFog,
    ::testing::Values(FogCase{"table", {true, true, true}, true, false, true},
                      FogCase{"vertex", {false, true, false}, false, true, false},
                      FogCase{"none", {false, false, true}, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks over all the meshes and not just the listed ones, so that one shining by mistake fails as
// well.
TEST(CityEnter, TenVehiclesAndTheStatueShineWithTheEnvironmentMap) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    std::set<std::string> shiny(std::begin(kShiny), std::end(kShiny));
    // A name missing from the file would never come up in the loop; the final count of 10 is what
    // reveals it.
    int flagged = 0;
    for (const MeshObject& mesh : rig.demo.cityScene->meshes) {
        const bool expected = shiny.count(mesh.name) > 0;
        EXPECT_EQ((mesh.flags & MESH_ENVMAP) != 0, expected) << mesh.name;
        if (!expected) continue;
        ++flagged;
        EXPECT_EQ(mesh.environmentTexture, rig.s().envmap.get()) << mesh.name;
        // The environment flag has to be added to the flags already there; assigning it alone
        // would lose the z-buffer.
        EXPECT_NE(mesh.flags & MESH_ZBUFFER, 0u) << mesh.name;
    }
    EXPECT_EQ(flagged, 10);
}

// Start, fade-in, hold, fade-out, height and length of every scroll line.
struct LineCase {
    uint32_t start, fadeIn, hold, fadeOut;
    float originY;
    int length;
};
const LineCase kLines[20] = {
    {340000, 600, 6000, 600, 1, 10},     {340200, 600, 6000, 600, 0.5f, 29},
    {340400, 600, 6000, 600, 0, 21},     {340600, 600, 6000, 600, -0.5f, 25},
    {348000, 600, 6000, 600, 1, 34},     {348200, 600, 6000, 600, 0.5f, 34},
    {348400, 600, 6000, 600, 0, 23},     {356000, 600, 6000, 600, 1, 23},
    {356200, 600, 6000, 600, 0.5f, 33},  {356400, 600, 6000, 600, 0, 12},
    {356600, 600, 6000, 600, -0.5f, 31}, {364000, 600, 6000, 600, 0.5f, 35},
    {364200, 600, 6000, 600, -0.5f, 31}, {372000, 600, 6000, 600, 0.5f, 35},
    {372200, 600, 6000, 600, -0.5f, 27}, {380200, 600, 6000, 600, 0.5f, 26},
    {380400, 600, 6000, 600, 0, 24},     {380600, 600, 6000, 600, -0.5f, 32},
    {387500, 500, 6000, 500, 0.5f, 27},  {387700, 500, 5000, 500, -0.5f, 23},
};

// Checks each writer against its row in kLines; the layout values are the same for all twenty, and
// only the window, height and length differ.
TEST(CityEnter, TwentyScrollWritersWithTheirWindowsLengthsAndLayout) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    for (int i = 0; i < 20; ++i) {
        const TextWriter& w = *rig.s().writers[i];
        const LineCase& c = kLines[i];
        // Names the line in each failure message, counting from 1 where the arrays count from 0.
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(w.startMs, c.start);
        EXPECT_EQ(w.fadeInEndMs, c.start + c.fadeIn);
        EXPECT_EQ(w.holdEndMs, c.start + c.fadeIn + c.hold);
        EXPECT_EQ(w.endMs, c.start + c.fadeIn + c.hold + c.fadeOut);
        EXPECT_EQ(w.originY, c.originY);
        EXPECT_EQ(w.glyphCount, c.length);
        EXPECT_EQ(w.originX, 0);
        EXPECT_EQ(w.scaleX, 0.15f);
        EXPECT_EQ(w.scaleY, 0.15f);
        EXPECT_EQ(w.advance, 0.25f);
        EXPECT_EQ(w.brightness, 0.9f);
        EXPECT_EQ(w.rise, 0.1f);
        EXPECT_EQ(w.riseLift, 0.8f);
        EXPECT_EQ(w.mode, 0);
        // Letters and the font's punctuation only: every other character
        // but the space would draw as a blank.
        const char* text = kCityScrollLines[i].text;
        for (int k = 0; k < c.length; ++k)
            EXPECT_TRUE(text[k] == ' ' || w.glyphs[k] < 64) << "'" << text[k] << "' in " << text;
    }
}

struct QuadCase {
    const char* name;
    // The layers are separate members of the state, so each row brings a small function that picks
    // its own. The lambdas capture nothing and therefore convert to plain function pointers.
    const TimedQuad* (*quad)(CityScrollerState&);
    uint32_t start, end;
    Bounds bounds;  // (offset ± half size) × scale on the 0.4 × 0.6 quad
};

TEST(CityEnter, PictureLayersAndFlashPlacedWithTheirWindows) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    // Layer 1 as an example: an offset of -0.3 with a half width of 0.2 gives -0.5 to -0.1, and
    // times 1.3 that is -0.65 to -0.13. Upwards, -0.23 with a half height of 0.3 gives -0.53 to
    // 0.07, times 1.15.
    const QuadCase cases[] = {
        {"layer 1",
         [](CityScrollerState& s) -> const TimedQuad* { return s.layer1Quad.get(); },
         304000,
         311000,
         {-0.5f * 1.3f, -0.1f * 1.3f, -0.53f * 1.15f, 0.07f * 1.15f}},
        {"layer 2",
         [](CityScrollerState& s) -> const TimedQuad* { return s.layer2Quad.get(); },
         315000,
         322000,
         {0.1f * 1.3f, 0.5f * 1.3f, -0.53f * 1.15f, 0.07f * 1.15f}},
        {"layer 4",
         [](CityScrollerState& s) -> const TimedQuad* { return s.layer4Quad.get(); },
         337000,
         344000,
         {-0.42f * 1.6f, -0.02f * 1.6f, -0.415f * 1.6f, 0.185f * 1.6f}},
        {"layer 3",
         [](CityScrollerState& s) -> const TimedQuad* { return s.layer3Quad.get(); },
         364000000,
         364007000,
         {-0.45f * 1.55f, -0.05f * 1.55f, -0.5f * 1.45f, 0.1f * 1.45f}},
        {"flash",
         [](CityScrollerState& s) -> const TimedQuad* { return s.flash.get(); },
         322300,
         323410,
         {-0.7f, 0.7f, -1.05f, 1.05f}},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TimedQuad& q = *c.quad(rig.s());
        EXPECT_EQ(q.startMs, c.start);
        EXPECT_EQ(q.endMs, c.end);
        const Bounds b = quadBounds(q.quad.data());
        EXPECT_NEAR(b.minX, c.bounds.minX, 1e-5f);
        EXPECT_NEAR(b.maxX, c.bounds.maxX, 1e-5f);
        EXPECT_NEAR(b.minY, c.bounds.minY, 1e-5f);
        EXPECT_NEAR(b.maxY, c.bounds.maxY, 1e-5f);
    }
}

// ---- frame

struct FogStep {
    double t;
    float end, density;
};

TEST(CityFrame, FogOpensOverTwoSecondsOnlyBeforeTheFirstCutAndClosesFrom390) {
    CityRig rig({false, true, false});  // vertex fog shows the density too
    rig.enterAt(2, 297.0);
    // The end opens by 2.5 a second and the density by 0.2, both reaching their full value after
    // two seconds: 0.5 s gives 1.25 and 0.1. From 390 s on the end comes in by one unit a second,
    // 5 - 2 = 3 at 392 s, while the density stays.
    const FogStep steps[] = {
        {297.5, 1.25f, 0.1f}, {298.0, 2.5f, 0.2f},
        {299.5, 5.0f, 0.4f},  {308.0, 5.0f, 0.4f},  // the first cut falls in this frame
        {308.5, 5.0f, 0.4f},  // half a second into camera 1: the fog stays open
        {392.0, 3.0f, 0.4f},  {394.5, 0.5f, 0.4f},
    };
    for (const FogStep& s : steps) {
        rig.frameAt(s.t);
        SCOPED_TRACE("t " + std::to_string(s.t));
        EXPECT_FLOAT_EQ(bitsFloat(lightState(rig, D3DLIGHTSTATE_FOGEND)), s.end);
        EXPECT_FLOAT_EQ(bitsFloat(lightState(rig, D3DLIGHTSTATE_FOGDENSITY)), s.density);
        EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGENABLE), 1u);
    }
}

TEST(CityFrame, WithoutFogTheCityIsDrawnUnfogged) {
    CityRig rig({false, false, false});
    rig.enterAt(2, 297.0);
    // One moment from the opening and one from the closing, the two spans in which the fog's end
    // would be moved.
    for (double t : {297.5, 392.0}) {
        rig.frameAt(t);
        EXPECT_FALSE(rig.rd.fogOn);
        for (const RecordedCall* c : rig.rec.callsOf(CallKind::SetLightState))
            EXPECT_NE(c->lightState().name, D3DLIGHTSTATE_FOGEND);
        for (const RecordedCall* c : rig.rec.callsOf(CallKind::SetRenderState))
            EXPECT_NE(c->renderState().name, D3DRENDERSTATE_FOGTABLEEND);
    }
}

// At 10 frames a second the cuts fall at the first frame whose index passes
// the threshold: 66 (t - 297) > 700 first at 307.7 s; then 66 (t - 307.7) >
// 940 first at 322.0 s; then 66 (t - 322) > 990 first at 337.1 s.
TEST(CityFrame, CamerasCutAtTheirThresholdFrames) {
    // The comparison with the threshold is strict: at 337.0 s the index is 66 x 15 = 990 exactly
    // and camera 2 still holds, so the third cut comes a tenth later.
    CityRig rig;
    rig.enterAt(2, 297.0);
    std::vector<std::pair<int, int>> cuts;  // (camera, tenth of a second)
    int camera = rig.cameraIndex();
    // Counting in whole tenths and dividing keeps rounding errors from adding up over the 430
    // frames.
    for (int k = 2971; k <= 3400; ++k) {
        rig.frameAt(k / 10.0);
        if (rig.cameraIndex() != camera) {
            camera = rig.cameraIndex();
            cuts.push_back({camera, k});
        }
    }
    EXPECT_EQ(cuts, (std::vector<std::pair<int, int>>{{1, 3077}, {2, 3220}, {3, 3371}}));
}

// One frame every 20 s: each frame takes at most one cut, and the new span
// starts at its threshold frame, whatever index the old span had reached.
TEST(CityFrame, SlowFramesNeverSkipACamera) {
    // A cut sets the zero point of the next span to the time of the frame that made it. The
    // thresholds add up, 700, then 700 + 940 = 1640, then 1640 + 990 = 2630, and each new camera
    // starts at that frame of its track.
    CityRig rig;
    rig.enterAt(2, 297.0);
    struct Step {
        double t;
        int camera;
        uint32_t frame;
    };
    const Step steps[] = {
        {317, 1, 700},                     // 1320 frames in: past 700 and 1640, one cut
        {337, 2, 1640},                    // 700 + 1320 > 1640
        {357, 3, 2630},                    // 1640 + 1320 > 2630
        {377, 3, 2630 + 66 * 20},          // no camera after the fourth
        {394.25, 3, 2630 + 66 * 37 + 16},  // trunc(66 x 37.25) = 2458
    };
    for (const Step& s : steps) {
        rig.frameAt(s.t);
        SCOPED_TRACE("t " + std::to_string(s.t));
        EXPECT_EQ(rig.cameraIndex(), s.camera);
        const D3DVECTOR eye = rig.cameraEyeAt(uint32_t(s.camera), s.frame);
        const D3DVECTOR drawn = rig.demo.cityScene->cameraPosition;
        // The eye is a stored record and not a blend of two, so the floats have to match exactly.
        EXPECT_EQ(drawn.x, eye.x);
        EXPECT_EQ(drawn.y, eye.y);
        EXPECT_EQ(drawn.z, eye.z);
    }
}

// Pictures and text are drawn over the finished city with cameras and states of their own, and
// everything they change has to be back when the frame ends.
TEST(CityFrame, OverlaysAndTextOwnCamerasUnfoggedAndBlendedThenRestored) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    // At 342 s layer 4 is inside its window of 337 to 344 s, and the last line of page 1 finished
    // its fade-in at 341.2 s, so brightness is at its hold value.
    rig.frameAt(342.0);  // layer 4 held, page 1 held
    // Taken from the first mesh drawn, for comparison with the view left on the device at the end.
    const D3DMATRIX cityView = rig.rec.callsOf(CallKind::DrawIndexedPrimitive).front()->state.view;
    const std::vector<const RecordedCall*> pictures = rig.pictureDraws(), glyphs = rig.glyphDraws();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(glyphs.size(), 85u);  // lines of 10, 29, 21 and 25 characters
    // Overlay camera: field of view 1.2, so the scale is cot 0.6; text: π/2.
    EXPECT_NEAR(pictures[0]->state.projection._11, std::cos(0.6) / std::sin(0.6), 1e-5);
    EXPECT_NEAR(glyphs[0]->state.projection._11, 1.0, 1e-6);
    EXPECT_EQ(drawTexture(*pictures[0]), rig.s().layer4->texture);
    for (const RecordedCall* d : rig.quadDraws()) {
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_FOGENABLE, 0u));
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(d->state, D3DRENDERSTATE_ZENABLE, 0u));
    }
    // Glyphs held at brightness 0.9: grey 229.
    for (const RecordedCall* d : glyphs)
        EXPECT_EQ(quadGrey(*d), 229);
    // The pictures come after every mesh of the city.
    EXPECT_GT(pictures[0], rig.meshDraws().back());
    // A push without its pop in the overlay or the text would leave the view or the stack depth
    // wrong here.
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGENABLE), 1u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(rig.rec.state().view, cityView);
    EXPECT_EQ(rig.rd.stackDepth(), 3u);
}

// What is on screen at one moment: at most one picture, and the number of letter quads summed over
// the visible lines.
struct ShownCase {
    double t;
    const char* picture;  // stage-0 picture of the one picture quad drawn, or null
    size_t glyphs;
};

// Any name other than the three layers falls through to the flash, so a mistyped name would be
// compared with the flash texture. The name must not be null.
Direct3DTexture* pictureTexture(CityScrollerState& s, const char* name) {
    if (!std::strcmp(name, "layer 1")) return s.layer1->texture;
    if (!std::strcmp(name, "layer 2")) return s.layer2->texture;
    if (!std::strcmp(name, "layer 4")) return s.layer4->texture;
    return s.flashTexture->texture;
}

TEST(CityFrame, PicturesFlashAndPagesOverTheFlight) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    // A count is the sum of the lengths in kLines of the lines whose window holds the time, spaces
    // included. At 394.0 s the line that began at 387.7 s has ended and the one that began at
    // 387.5 s runs on to 394.5 s, so 27 remain; at 394.6 s nothing does.
    const ShownCase cases[] = {
        {305.5, "layer 1", 0},
        {316.0, "layer 2", 0},
        {322.35, "flash", 0},
        {338.0, "layer 4", 0},
        {343.0, "layer 4", 10 + 29 + 21 + 25},
        {350.0, nullptr, 34 + 34 + 23},
        {360.0, nullptr, 23 + 33 + 12 + 31},
        {366.0, nullptr, 35 + 31},  // the fourth layer's window is never reached
        {375.0, nullptr, 35 + 27},
        {383.0, nullptr, 26 + 24 + 32},
        {390.0, nullptr, 27 + 23},
        {394.0, nullptr, 27},  // the last line has gone at 393.7 s
        {394.6, nullptr, 0},
    };
    for (const ShownCase& c : cases) {
        rig.frameAt(c.t);
        SCOPED_TRACE("t " + std::to_string(c.t));
        const std::vector<const RecordedCall*> pictures = rig.pictureDraws();
        ASSERT_EQ(pictures.size(), c.picture ? 1u : 0u);
        if (c.picture) {
            EXPECT_EQ(drawTexture(*pictures[0]), pictureTexture(rig.s(), c.picture));
        }
        EXPECT_EQ(rig.glyphDraws().size(), c.glyphs);
    }
}

TEST(CityFrame, HandsOverToTheEndCreditsPast395) {
    CityRig rig;
    rig.enterAt(2, 297.0);
    // The change comes strictly after 395 s: a frame at exactly 395.0 still belongs to the city,
    // and the next one moves on to key 11.
    const std::pair<double, int32_t> steps[] = {{394.9, 2}, {395.0, 2}, {395.05, 11}};
    for (const auto& [t, key] : steps) {
        rig.frameAt(t);
        EXPECT_EQ(rig.demo.currentKey, key) << "t " << t;
    }
}

// ---- leave

class CityLeave : public ::testing::TestWithParam<bool> {};

// Both runs must release the font, the pictures and the writers; the loop setting only decides the
// fate of the city scene itself.
TEST_P(CityLeave, FogOffFontAndPicturesGoneCityOnlyKeptForTheLoop) {
    const bool loop = GetParam();
    CityRig rig({true, true, true}, loop);
    rig.enterAt(2, 297.0);
    rig.frameAt(300.0);
    // Past 395 s, so this single frame changes the key and runs leave; what follows looks at what
    // it left.
    rig.frameAt(395.5);
    EXPECT_EQ(rig.demo.currentKey, 11);
    // The device is asked exactly once to drop its managed textures.
    EXPECT_EQ(rig.rec.countOf(CallKind::EvictManagedTextures), 1u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGENABLE), 0u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_RANGEFOGENABLE), 0u);
    EXPECT_EQ(renderState(rig, D3DRENDERSTATE_FOGTABLEMODE), uint32_t(D3DFOG_NONE));
    EXPECT_EQ(lightState(rig, D3DLIGHTSTATE_FOGMODE), uint32_t(D3DFOG_NONE));
    EXPECT_FALSE(rig.rd.fogOn);
    EXPECT_EQ(rig.demo.cityScene != nullptr, loop);
    // The glyph table belongs to the demo and not to the scene's state, so its slots have to be
    // emptied as well or they would point at a font that is gone.
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(rig.demo.glyphTable[i], nullptr) << "slot " << i;
    CityScrollerState& s = rig.s();
    for (const auto& w : s.writers)
        EXPECT_EQ(w, nullptr);
    // One true pointer in the chain is enough to fail: each of these has to be empty.
    EXPECT_FALSE(s.layer1 || s.layer2 || s.layer3 || s.layer4 || s.envmap || s.flashTexture);
    EXPECT_FALSE(s.layer1Quad || s.layer2Quad || s.layer4Quad || s.layer3Quad || s.flash);
}

// Turns the bool into a readable test name; gtest would otherwise number the two cases.
INSTANTIATE_TEST_SUITE_P(Loop, CityLeave, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "loop" : "last_pass"; });

}  // namespace
}  // namespace qm
