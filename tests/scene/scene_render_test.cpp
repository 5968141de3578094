/*
 * Draws small scenes through Scene::Render onto a recording device and compares the recorded
 * calls, vertices and device state with values worked out by hand. A test typically fills an
 * mdl::SceneFile, loads it into a Scene bound to the recorder's render context, then changes
 * flags, textures or matrices on the loaded objects where its cases need it. Where the recorded
 * calls are cleared just before Render, the setup stays out of what is counted. Draw calls carry
 * the state as it stood when they were made, so the state during a draw can be told from what is
 * left afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/scene/scene_fixtures.h"
#include "tests/support/state_expectations.h"

namespace qm::test {
namespace {

// Vertex 1 starts at x = 3, so a drawn x of 3 + n means the mesh was moved by n.
const std::vector<mdl::Vec3> kTriangle = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};  // centre (1, 1, 0)

// Three equal keys hold the object in one place over frames 0 to 10, the whole length of a file
// with frameCount 10. The name ties the record to its camera, light or mesh; a camera's target
// goes by the camera's name plus ".Target".
mdl::AnimationRecord constantMove(const std::string& name, mdl::Vec3 at) {
    mdl::AnimationRecord a;
    a.name = name;
    a.positions = {{0, at}, {5, at}, {10, at}};
    return a;
}

// 200 records: a camera moving back along z and a triangle moving along x.
mdl::SceneFile movingTriangle() {
    mdl::SceneFile file;
    file.frameCount = 100;  // 200 records
    file.cameras = {{"Cam01", {0, 0, -5}, {0, 0, 0}, 1, 0}};
    file.meshes = {triangleMesh("Tri", kTriangle)};
    // The helper supplies the name; the next line then replaces its keys, so the eye goes from z =
    // -5 to z = -25 over the 100 frames while the target stays at the origin.
    mdl::AnimationRecord cam = constantMove("Cam01", {0, 0, -5});
    cam.positions = {{0, {0, 0, -5}}, {100, {0, 0, -25}}};
    file.animations = {
        cam, constantMove("Cam01.Target", {0, 0, 0}),
        mdl::AnimationRecord{"Tri", {{0, {0, 0, 0}}, {100, {200, 0, 0}}}, {}, {}, {}, {}}};
    return file;
}

// The pointers refer to calls held by the recorder, so callers fetch them after Render and finish
// with them before the next clearCalls.
std::vector<const RecordedCall*> indexedDraws(const RecordingDevice& rec) {
    return rec.callsOf(CallKind::DrawIndexedPrimitive);
}

TEST(SceneRender, RecordIndexWrapsAndMinusOneKeepsTheCamera) {
    ScratchFolder folder;
    // Declared before the scene, because the scene is given &r.rd and has to be destroyed first.
    Recorder r;
    Scene scene(&r.rd);
    loadScene(scene, movingTriangle());
    // The tracks hold one entry per record, so expected positions are read from them instead of
    // working out the values between keys again.
    const Track& track = scene.meshes.first->positionTrack;
    const Track& eyes = scene.cameras.first->positionTrack;

    struct Case {
        uint32_t frame;
        uint32_t record;
    };
    // The record is the frame modulo 200: 401 gives 1, and 0xFFFFFFFF (4294967295) gives 95, since
    // 4294967200 is a multiple of 200. That last value is also -1 as a 32-bit number: it leaves
    // the camera as it is while the meshes still move.
    for (const Case& c : std::vector<Case>{{0, 0}, {5, 5}, {200, 0}, {0xFFFFFFFFu, 95}, {401, 1}}) {
        // The camera's keys all have x = 0, so an eye still at x = 9 proves that Render did not
        // write it.
        r.rd.setEye(9, 9, 9);
        r.rec.clearCalls();
        scene.Render(r.rd, c.frame);
        const auto draws = indexedDraws(r.rec);
        ASSERT_EQ(draws.size(), 1u);
        const MeshVertex* v = draws[0]->vertexAs<MeshVertex>();
        EXPECT_FLOAT_EQ(v[1].x, 3 + track[c.record].x) << c.frame;
        if (c.frame == 0xFFFFFFFFu) {
            EXPECT_FLOAT_EQ(r.rd.eye.x, 9);  // the camera is left alone
            EXPECT_EQ(r.rec.countOf(CallKind::SetTransform), 0u);
        } else {
            EXPECT_FLOAT_EQ(r.rd.eye.z, eyes[c.record].z) << c.frame;
            EXPECT_FLOAT_EQ(scene.cameraPosition.z, eyes[c.record].z) << c.frame;
            // The camera looks along +z from (0, 0, z), so the view only translates and its _43 is
            // minus the eye's z: an eye at -5 gives 5.
            EXPECT_FLOAT_EQ(draws[0]->state.view._43, -eyes[c.record].z) << c.frame;
        }
    }
}

// With the render context's interpolateAnimation the camera and the meshes
// are read between a record and the next; without it the fraction is
// ignored and the record drawn as it is.
TEST(SceneRender, TracksAreReadBetweenRecordsOnlyWhenInterpolating) {
    ScratchFolder folder;
    Recorder r;
    Scene scene(&r.rd);
    loadScene(scene, movingTriangle());
    const Track& track = scene.meshes.first->positionTrack;
    const Track& eyes = scene.cameras.first->positionTrack;

    struct Case {
        bool interpolate;
        uint32_t frame;
        float between;
        uint32_t record, next;  // read `between` of the way from one to the other
        const char* label;
    };
    // Frame 205 wraps to record 5 before the fraction is applied. Record 199 is the last of the
    // 200 and is drawn whole; blending on into record 0 would throw the triangle back across its
    // entire path.
    const Case cases[] = {
        {false, 5, 0.5f, 5, 5, "off: the record"},
        {true, 5, 0.5f, 5, 6, "halfway"},
        {true, 205, 0.25f, 5, 6, "past the end, wrapped"},
        {true, 199, 0.5f, 199, 199, "the last record"},
    };
    for (const Case& c : cases) {
        r.rd.interpolateAnimation = c.interpolate;
        r.rec.clearCalls();
        scene.Render(r.rd, c.frame, c.between);
        const auto draws = indexedDraws(r.rec);
        ASSERT_EQ(draws.size(), 1u) << c.label;
        // Where record and next are the same the fraction must count for nothing, so b is 0 and
        // the sums below give the record itself. With the 0.25 of frame 205 they give three
        // quarters of record 5 and one quarter of record 6.
        const float b = c.record == c.next ? 0 : c.between;
        const float x = track[c.record].x * (1 - b) + track[c.next].x * b;
        const float z = eyes[c.record].z * (1 - b) + eyes[c.next].z * b;
        EXPECT_FLOAT_EQ(draws[0]->vertexAs<MeshVertex>()[1].x, 3 + x) << c.label;
        EXPECT_FLOAT_EQ(r.rd.eye.z, z) << c.label;
        EXPECT_FLOAT_EQ(scene.cameraPosition.z, z) << c.label;
    }
    r.rd.interpolateAnimation = false;
}

// Mesh A gets different flags in each round and mesh B is drawn straight after it, so A's draw
// shows what a flag does and B's draw shows that nothing of it carries over.
TEST(SceneRender, FlagsAroundEachMesh) {
    ScratchFolder folder;
    Recorder r;
    mdl::SceneFile file;
    file.frameCount = 10;
    file.meshes = {triangleMesh("A", kTriangle), triangleMesh("B", kTriangle)};
    Scene scene(&r.rd);
    loadScene(scene, file);
    MeshObject& a = *scene.meshes.first;
    MeshObject& b = *scene.meshes.last;
    // Set for all the cases although only MESH_OWNMATRIX uses it: the cases without that flag
    // expect a world _41 of 0 and so prove that the matrix is ignored.
    a.ownMatrix._41 = 7;
    D3DMATRIX world = D3DMATRIX::identity();
    // An offset that is neither zero nor A's own makes a plain reset to identity visible: B has to
    // be drawn with this exact matrix.
    world._42 = 3;
    r.rec.SetTransform(D3DTRANSFORMSTATE_WORLD, world);
    // Depth testing starts switched on, so the case with flags 0 passes only if Render turns it
    // off for A, and the check on B only if it is turned on again.
    r.rec.SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    r.rec.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);

    struct Case {
        const char* label;
        uint32_t flags;
        uint32_t zDuring, blendDuring;
        float worldX;  // _41 of the world transform while A is drawn
    };
    const std::vector<Case> cases = {
        {"flags 0: z-buffer off for this mesh", 0, 0, 0, 0},
        {"z-buffer only", MESH_ZBUFFER, 1, 0, 0},
        {"alpha blend", MESH_ZBUFFER | MESH_ALPHABLEND, 1, 1, 0},
        {"own matrix", MESH_ZBUFFER | MESH_OWNMATRIX, 1, 0, 7},
    };
    for (const Case& c : cases) {
        a.flags = c.flags;
        r.rec.clearCalls();
        // Taken before Render and compared afterwards, so that a push without its pop shows up in
        // whichever flag case causes it.
        const size_t depth = r.rd.stackDepth();
        scene.Render(r.rd, 0);
        const auto draws = indexedDraws(r.rec);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_TRUE(stateIs(draws[0]->state, D3DRENDERSTATE_ZENABLE, c.zDuring)) << c.label;
        EXPECT_TRUE(stateIs(draws[0]->state, D3DRENDERSTATE_ALPHABLENDENABLE, c.blendDuring))
            << c.label;
        EXPECT_FLOAT_EQ(draws[0]->state.world._41, c.worldX) << c.label;
        // The next mesh sees everything as it was.
        EXPECT_TRUE(stateIs(draws[1]->state, D3DRENDERSTATE_ZENABLE, 1u)) << c.label;
        EXPECT_TRUE(stateIs(draws[1]->state, D3DRENDERSTATE_ALPHABLENDENABLE, 0u)) << c.label;
        EXPECT_EQ(draws[1]->state.world, world) << c.label;
        EXPECT_EQ(r.rd.stackDepth(), depth) << c.label;
        EXPECT_EQ(draws[0]->draw().fvf, D3DFVF_COLORTEX2);
        EXPECT_EQ(draws[0]->draw().flags, 0u);
    }
    // Nothing in this test sets B's flags, so this is what a loaded mesh starts with, and the
    // reason why B is expected with the z-buffer on in each round.
    EXPECT_EQ(b.flags, uint32_t(MESH_ZBUFFER));
}

// MESH_LINES changes the primitive, not the index list. The two faces flatten to 0 1 2 3 2 1 and
// are cut into pairs, so the middle segment joins the end of one face to the start of the next,
// while the edges 2-0 and 1-3 are not drawn.
TEST(SceneRender, LinesReadTheIndexListInPairs) {
    ScratchFolder folder;
    Recorder r;
    mdl::SceneFile file;
    file.frameCount = 10;
    mdl::MeshRecord mesh = triangleMesh("Wire", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.faces = {{0, 1, 2}, {3, 2, 1}};
    file.meshes = {mesh};
    Scene scene(&r.rd);
    loadScene(scene, file);
    // Added with |= so that the flags given on load stay set.
    scene.meshes.first->flags |= MESH_LINES;
    scene.Render(r.rd, 0);
    const auto draws = indexedDraws(r.rec);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->draw().primitive, D3DPT_LINELIST);
    // Segments 0-1, 2-3 and 2-1.
    EXPECT_EQ(draws[0]->indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
}

TEST(SceneRender, BindsTheMaterialTexture) {
    ScratchFolder folder;
    Recorder r;
    mdl::SceneFile file;
    file.frameCount = 10;
    // The order matters. "None" comes first and meets the texture bound beforehand, "Bare" follows
    // a mesh that left the slot empty, and "Stone" comes last so that its texture cannot reach the
    // other two.
    file.meshes = {triangleMesh("None", kTriangle), triangleMesh("Bare", kTriangle, "Bare"),
                   triangleMesh("Stone", kTriangle, "Stone")};
    // Neither material names a texture file; the one that needs a texture gets it by hand below.
    file.materials = {{"Bare", "", {}}, {"Stone", "", {}}};
    Scene scene(&r.rd);
    loadScene(scene, file);
    scene.materials.last->texture = std::make_unique<Texture>(r.rd, 4, 4);
    Direct3DTexture* stone = scene.materials.last->texture->texture;
    // Bound before Render, so the null seen by the first draw must have been set by Render and is
    // not just a slot that was empty all along.
    Texture earlier(r.rd, 4, 4);
    r.rec.SetTexture(0, earlier.texture);
    r.rec.clearCalls();
    scene.Render(r.rd, 0);
    const auto draws = indexedDraws(r.rec);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->state.textures[0], nullptr);  // no material: nothing bound
    EXPECT_EQ(draws[1]->state.textures[0], nullptr);  // untextured material: what was bound
    EXPECT_EQ(draws[2]->state.textures[0], stone);
    // The ambient colour is expected to be the first light state that Render sets.
    // EnvironmentMapping below uses the same call as its starting mark.
    EXPECT_EQ(r.rec.callsOf(CallKind::SetLightState).front()->lightState().value,
              scene.ambientColour);
}

// Checks which point a mesh turns about. With rotation keys alone it is the centre: vertex 0 lies
// at (-1, -1) from (1, 1), a quarter turn makes that (1, -1), and it lands on (2, 0). With
// position keys too it is the pivot: vertex 0 lies at (-1, 0) from (1, 0), turns to (0, -1) and is
// carried with the pivot to the key, ending at (10, -1).
TEST(SceneRender, MovesAnimatedMeshes) {
    ScratchFolder folder;
    const float quarter = float(M_PI / 2);
    D3DMATRIX doubled = D3DMATRIX::identity();
    // Used as they are, these rows would double the triangle's size; the case that takes them
    // expects the same points as the identity.
    doubled._11 = doubled._22 = doubled._33 = 2;
    struct Case {
        const char* label;
        bool moves, turns;
        D3DMATRIX orientation;
        std::vector<D3DVECTOR> expected;
    };
    // Pivot (1, 0, 0); moves to a key at (10, 0, 0); turns a quarter about z.
    const std::vector<Case> cases = {
        {"turn only: about the centre",
         false,
         true,
         D3DMATRIX::identity(),
         {{2, 0, 0}, {2, 3, 0}, {-1, 0, 0}}},
        {"rows are made unit length", false, true, doubled, {{2, 0, 0}, {2, 3, 0}, {-1, 0, 0}}},
        {"move only", true, false, D3DMATRIX::identity(), {{9, 0, 0}, {12, 0, 0}, {9, 3, 0}}},
        {"move and turn: about the pivot, which lands on the key",
         true,
         true,
         D3DMATRIX::identity(),
         {{10, -1, 0}, {10, 2, 0}, {7, -1, 0}}},
    };
    for (const Case& c : cases) {
        Recorder r;
        mdl::SceneFile file;
        file.frameCount = 10;
        file.meshes = {triangleMesh("Tri", kTriangle)};
        file.meshes[0].pivot = {1, 0, 0};
        mdl::AnimationRecord a;
        a.name = "Tri";
        // This assignment replaces the whole record, so the rotations have to be added after it.
        if (c.moves) a = constantMove("Tri", {10, 0, 0});
        // The second key has an angle of 0, yet record 3, which lies between the keys, is expected
        // a full quarter turn round. A key's angle therefore adds to the turn reached before it,
        // and 0 means no further turn.
        if (c.turns) a.rotations = {{0, {0, 0, 1}, quarter, 0, 0}, {10, {0, 0, 1}, 0, 0, 0}};
        file.animations = {a};
        Scene scene(&r.rd);
        loadScene(scene, file);
        scene.orientationMatrix = c.orientation;
        scene.Render(r.rd, 3);
        const auto draws = indexedDraws(r.rec);
        ASSERT_EQ(draws.size(), 1u);
        const MeshVertex* v = draws[0]->vertexAs<MeshVertex>();
        // The quarter turn is a rounded float whose cosine is not exactly 0, hence the tolerance.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i].x, c.expected[i].x, 1e-4) << c.label << " vertex " << i;
            EXPECT_NEAR(v[i].y, c.expected[i].y, 1e-4) << c.label << " vertex " << i;
            EXPECT_NEAR(v[i].z, c.expected[i].z, 1e-4) << c.label << " vertex " << i;
        }
        // The stored vertices stay where the file put them.
        EXPECT_FLOAT_EQ(scene.meshes.first->vertices[1].x, 3) << c.label;
    }
}

// A device call cut down to its kind and up to three numbers, so that a whole sequence can be
// written as a table. What the numbers mean depends on the kind: stage, type and value for a
// texture stage state, state and value for a render state, otherwise a stage, transform or
// primitive in a. In an expected SetTexture step b tells which texture is meant.
struct Step {
    CallKind kind;
    uint32_t a = 0, b = 0, c = 0;
};
Step tss(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    return {CallKind::SetTextureStageState, stage, type, value};
}
Step rs(D3DRENDERSTATETYPE state, uint32_t value) {
    return {CallKind::SetRenderState, state, value};
}
// A recorded call as a step (a SetTexture step leaves the texture out).
Step stepOf(const RecordedCall& call) {
    // The payload is read with the accessor that fits the kind. Calls that reach the default keep
    // their kind, and only draws among them carry a number.
    switch (call.kind) {
        case CallKind::SetTextureStageState: {
            const auto s = call.stageState();
            return tss(s.stage, s.name, s.value);
        }
        case CallKind::SetRenderState:
            return rs(call.renderState().name, call.renderState().value);
        case CallKind::SetTexture:
            return {call.kind, call.textureSet().stage};
        case CallKind::GetTransform:
            return {call.kind, call.transform().type};
        default:
            return {call.kind, call.isDraw() ? uint32_t(call.draw().primitive) : 0};
    }
}

// Expects an exact run of device calls, put together from common, a middle part and closing. With
// multitexturing the environment is added by stage 1 within a single draw; without it the mesh is
// drawn twice and the second pass is blended over the first. The order is checked along with the
// values, because a state set after the draw would have no effect on it.
TEST(SceneRender, EnvironmentMapping) {
    ScratchFolder folder;
    const std::vector<Step> common = {
        {CallKind::GetTransform, D3DTRANSFORMSTATE_WORLD},
        {CallKind::GetTransform, D3DTRANSFORMSTATE_VIEW},
        tss(0, D3DTSS_TEXCOORDINDEX, 0),
        tss(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        tss(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE),
        tss(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
        tss(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
        tss(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        tss(1, D3DTSS_COLOROP, D3DTOP_DISABLE),
        tss(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
    };
    const std::vector<Step> closing = {
        tss(0, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        tss(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE),
        tss(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
    };
    // The numbers only select the texture pointer that the comparison loop expects; stepOf leaves
    // b at 0 for a recorded SetTexture.
    const uint32_t materialTex = 1, environmentTex = 2;  // stand-ins in the texture slot
    // Stage 1 has to be set up before the draw and disabled after it, or a later draw would add a
    // second texture as well.
    const std::vector<Step> twoStages = {
        tss(1, D3DTSS_TEXCOORDINDEX, 1),
        tss(1, D3DTSS_COLORARG1, D3DTA_TEXTURE),
        tss(1, D3DTSS_COLORARG2, D3DTA_CURRENT),
        tss(1, D3DTSS_COLOROP, D3DTOP_ADD),
        tss(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
        tss(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1),
        {CallKind::SetTexture, 0, materialTex},
        {CallKind::SetTexture, 1, environmentTex},
        {CallKind::DrawIndexedPrimitive, D3DPT_TRIANGLELIST},
        tss(1, D3DTSS_COLOROP, D3DTOP_DISABLE),
        tss(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
    };
    // The second pass reads the second coordinate set through stage 0 and blends as source +
    // destination x source: an environment value of 0.5 over 0.4 gives 0.5 + 0.4 x 0.5 = 0.7.
    // Blending and the coordinate index are both put back at the end.
    const std::vector<Step> twoPasses = {
        {CallKind::SetTexture, 0, materialTex},
        {CallKind::DrawIndexedPrimitive, D3DPT_TRIANGLELIST},
        rs(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE),
        rs(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR),
        rs(D3DRENDERSTATE_ALPHABLENDENABLE, 1),
        {CallKind::SetTexture, 0, environmentTex},
        tss(0, D3DTSS_TEXCOORDINDEX, 1),
        {CallKind::DrawIndexedPrimitive, D3DPT_TRIANGLELIST},
        rs(D3DRENDERSTATE_ALPHABLENDENABLE, 0),
        tss(0, D3DTSS_TEXCOORDINDEX, 0),
    };
    struct Case {
        const char* label;
        bool multiTexture;
        std::vector<Step> middle;
    };
    for (const Case& c :
         std::vector<Case>{{"two stages", true, twoStages}, {"two passes", false, twoPasses}}) {
        Recorder r(c.multiTexture);
        // Confirms that the choice reached the render context; otherwise both cases could go the
        // same way unnoticed.
        ASSERT_EQ(r.rd.multiTexture, c.multiTexture);
        mdl::SceneFile file;
        file.frameCount = 10;
        file.meshes = {triangleMesh("Car", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "Paint")};
        file.materials = {{"Paint", "", {}}};
        Scene scene(&r.rd);
        loadScene(scene, file);
        MeshObject& car = *scene.meshes.first;
        scene.materials.first->texture = std::make_unique<Texture>(r.rd, 4, 4);
        // The mesh only borrows this texture, which lives to the end of the loop body and so
        // outlasts the Render call.
        Texture environment(r.rd, 4, 4);
        car.environmentTexture = &environment;
        car.flags |= MESH_ENVMAP;
        D3DMATRIX view = D3DMATRIX::identity();
        // 0.6 and 0.8 make a vector of length 1, so bringing the turned normal to unit length
        // would not change it.
        view._31 = 0.6f;  // what the normal (0, 0, 1) picks up
        view._32 = 0.8f;
        r.rec.SetTransform(D3DTRANSFORMSTATE_VIEW, view);
        r.rec.clearCalls();
        scene.Render(r.rd, 0);

        std::vector<Step> expected = common;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), closing.begin(), closing.end());
        const auto& calls = r.rec.calls();
        // Moves to just past the first SetLightState. If there is none, at ends up one beyond the
        // list and the size check below fails before anything is read outside it.
        size_t at = 0;
        while (at < calls.size() && calls[at].kind != CallKind::SetLightState)
            ++at;
        ++at;
        ASSERT_GE(calls.size(), at + expected.size()) << c.label;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Step got = stepOf(calls[at + i]);
            const Step& want = expected[i];
            // A wrong kind ends the test, since the later steps would be out of place too; wrong
            // numbers are only reported, so that several can show at once.
            ASSERT_EQ(got.kind, want.kind) << c.label << " step " << i;
            EXPECT_EQ(got.a, want.a) << c.label << " step " << i;
            // Textures are compared by pointer. Draws and transform reads are compared by kind and
            // first number only, the rest by all three numbers.
            if (want.kind == CallKind::SetTexture) {
                Direct3DTexture* tex = want.b == materialTex
                                           ? scene.materials.first->texture->texture
                                           : environment.texture;
                EXPECT_EQ(calls[at + i].textureSet().texture, tex) << c.label << " step " << i;
            } else if (want.kind != CallKind::DrawIndexedPrimitive &&
                       want.kind != CallKind::GetTransform) {
                EXPECT_EQ(got.b, want.b) << c.label << " step " << i;
                EXPECT_EQ(got.c, want.c) << c.label << " step " << i;
            }
        }
        // Second coordinates from the normal: ((0.6 + 1) / 2, (1 - 0.8) / 2).
        const MeshVertex* v = indexedDraws(r.rec)[0]->vertexAs<MeshVertex>();
        EXPECT_NEAR(v[0].tu2, 0.8f, 1e-6) << c.label;
        EXPECT_NEAR(v[0].tv2, 0.1f, 1e-6) << c.label;
    }
}

// Nothing is loaded from a file here: lights, camera position and view are set by hand, and frame
// 0xFFFFFFFF keeps Render from replacing the camera. The sprite needs states of its own while it
// is drawn, and the device must have its earlier ones back afterwards.
TEST(SceneRender, LensFlaresFaceTheCamera) {
    ScratchFolder folder;
    for (bool fog : {false, true}) {
        Recorder r;
        // Only the flag is set, not the device state, so a FOGENABLE of 1 after the frame must
        // have been written by Render because of the flag.
        r.rd.fogOn = fog;
        Scene scene(&r.rd);
        auto flare = std::make_unique<Light>("Big_LensFlare01");
        flare->position = {0, 0, 10};
        Texture sprite(r.rd, 4, 4);
        flare->flareTexture = &sprite;
        scene.lights.append(std::move(flare));
        scene.lights.append(std::make_unique<Light>("LensFlare02"));  // no texture: not drawn
        scene.cameraPosition = {0, 0, 4};                             // 6 units away
        // A view whose rows send camera x to world -z and camera z to world x.
        D3DMATRIX view{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
        r.rec.SetTransform(D3DTRANSFORMSTATE_VIEW, view);
        // Gives the culling checks something to tell apart: none while the sprite is drawn, CCW
        // again afterwards.
        r.rec.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
        r.rec.clearCalls();
        scene.Render(r.rd, 0xFFFFFFFFu);

        const auto sprites = r.rec.callsOf(CallKind::DrawPrimitive);
        ASSERT_EQ(sprites.size(), 1u);
        const RecordedCall& draw = *sprites[0];
        EXPECT_EQ(draw.draw().primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draw.draw().fvf, D3DFVF_COLORTEX2);
        EXPECT_EQ(draw.vertexCount, 4u);
        EXPECT_EQ(draw.state.textures[0], sprite.texture);
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_ALPHABLENDENABLE, 1u));
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_ZENABLE, 0u));
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_NONE)));
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_SRCBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_DESTBLEND, uint32_t(D3DBLEND_ONE)));
        EXPECT_TRUE(stateIs(draw.state, D3DRENDERSTATE_FOGENABLE, 0u));
        EXPECT_TRUE(stateIs(r.rec.state(), D3DRENDERSTATE_FOGENABLE, fog ? 1u : 0u));
        EXPECT_TRUE(stateIs(r.rec.state(), D3DRENDERSTATE_CULLMODE, uint32_t(D3DCULL_CCW)));
        EXPECT_TRUE(stateIs(r.rec.state(), D3DRENDERSTATE_ZENABLE, 1u));
        EXPECT_TRUE(stateIs(r.rec.state(), D3DRENDERSTATE_ALPHABLENDENABLE, 0u));

        // Corner (0.1, 0.1) grows to (0.6, 0.6), turns by 6 radians, then goes
        // through the view's rows to (0, y, x) about the light.
        const float d = 6, c = std::cos(d), s = std::sin(d);
        // The corners are in strip order: the two triangles share the diagonal between corners 1
        // and 2.
        const float qs[4][2] = {{0.6f, 0.6f}, {0.6f, -0.6f}, {-0.6f, 0.6f}, {-0.6f, -0.6f}};
        const MeshVertex* v = draw.vertexAs<MeshVertex>();
        for (int i = 0; i < 4; ++i) {
            // With d = 6 the cosine is 0.960 and the sine -0.279. Corner 0 gives x = 0.576 - 0.168
            // = 0.408 and y = 0.168 + 0.576 = 0.744, so its vertex is (0, 0.744, 10.408).
            const float x = qs[i][0] * c + qs[i][1] * s;
            const float y = -qs[i][0] * s + qs[i][1] * c;
            EXPECT_NEAR(v[i].x, 0, 1e-5) << i;
            EXPECT_NEAR(v[i].y, y, 1e-5) << i;
            EXPECT_NEAR(v[i].z, 10 + x, 1e-5) << i;
            EXPECT_EQ(v[i].diffuse, 0xFFFFFFu);
        }
        EXPECT_EQ(v[1].tu1, 1);
        EXPECT_EQ(v[1].tv1, 1);
    }
}

// Each render adds one particle and takes one from the life of those already there, so the sprite
// count follows the number of renders. After 60 renders the lives run from 49 down to -1: 51
// particles are held, and the 50 with a life of 0 or more are drawn.
TEST(SceneRender, FlyLightsLeaveATrail) {
    ScratchFolder folder;
    Recorder r;
    mdl::SceneFile file;
    file.frameCount = 100;
    file.lights = {{"Firefly", {0, 0, 0}, {1, 1, 1}, 1}};
    file.animations = {constantMove("Firefly", {0, 5, 0})};
    Scene scene(&r.rd);
    loadScene(scene, file);
    Texture sprite(r.rd, 4, 4);
    scene.lights.first->flareTexture = &sprite;

    struct Case {
        int draws;     // renders so far
        size_t shown;  // sprites in the last render
    };
    // Carries on from case to case because the trail builds up in the light: the first column is a
    // running total, 60 renders in all.
    int done = 0;
    for (const Case& c : std::vector<Case>{{1, 1}, {2, 2}, {50, 50}, {51, 50}, {60, 50}}) {
        for (; done < c.draws; ++done) {
            r.rec.clearCalls();
            scene.Render(r.rd, uint32_t(done));
        }
        EXPECT_EQ(r.rec.countOf(CallKind::DrawPrimitive), c.shown) << c.draws;
    }
    // A particle lives 51 updates: life 50 down to -1.
    EXPECT_EQ(scene.lights.first->flyTrail.particles.size(), 51u);
    // The newest sank once: 0.005 below the light, drawn as a 0.8-unit quad.
    r.rec.clearCalls();
    // This 61st render puts the particle examined below at the back of the list. It has been
    // updated once already, hence a life of 49 and not 50.
    scene.Render(r.rd, 0);
    const FlyParticle& newest = scene.lights.first->flyTrail.particles.back();
    EXPECT_NEAR(newest.position.y, 5 - 0.005f, 1e-5);
    EXPECT_FLOAT_EQ(newest.life, 49);
}

}  // namespace
}  // namespace qm::test
