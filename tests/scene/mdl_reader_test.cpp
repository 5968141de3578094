/*
 * Checks how Scene::Load turns the bytes of an MDL file into a scene: which files it refuses and
 * with what message, where each stored value lands, and how rotation keys add up. The first two
 * tests lay out raw bytes with ByteBuilder, because they need broken files or values at known
 * places; the last goes through the writer with loadScene. A ScratchFolder has to exist before the
 * first write, since files are written and opened by bare name in the current folder.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

// A mesh record of one triangle: name, no material, 3 vertices, 1 face.
ByteBuilder& triangleRecord(ByteBuilder& b, uint32_t lastIndex = 2) {
    b.text("Tri").text("").u16(3).u16(1);
    b.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);
    // With 3 vertices the default 2 is the last valid index. Passing 3 points one past them while
    // the record keeps its length, so nothing but the index is wrong.
    b.u32(0).u32(1).u32(lastIndex);
    // Two floats for each of the 3 vertices, the texture coordinates.
    for (int i = 0; i < 6; ++i)
        b.f32(0);
    return b.f32(0).f32(0).f32(0);  // pivot
}

TEST(MdlReader, RejectsBadFilesWithTheirMessages) {
    ScratchFolder folder;
    struct Case {
        const char* label;
        Bytes bytes;
        std::string message;
    };
    ByteBuilder goodTriangle;
    goodTriangle.header(1, 0, 0, 100, 0, 0);
    triangleRecord(goodTriangle);
    // Losing 5 bytes removes the last pivot float and one byte of the float before it. The header
    // and counts stay whole, so the shortage shows only inside the mesh record.
    Bytes cut = goodTriangle.bytes;
    cut.resize(cut.size() - 5);
    ByteBuilder badIndex;
    badIndex.header(1, 0, 0, 100, 0, 0);
    triangleRecord(badIndex, 3);
    ByteBuilder manyCameras;
    // The count promises 0xFFFFFFFF cameras but only one name follows, so the reader has to stop
    // at the end of the data and not go by the count.
    manyCameras.header(0, 0, 0, 100, 0xFFFFFFFF, 0).text("Cam01");

    // The version is stored minor byte first: bytes 05 02 are reported as 2.5, and 06 01 as 1.6.
    // The header case stops after one of the six counts.
    const std::vector<Case> cases = {
        {"magic", ByteBuilder().raw("MDX").u8(5).u8(1).bytes,
         "File [BAD.MDL] is not a valid MDL file."},
        {"two bytes only", ByteBuilder().raw("MD").bytes,
         "File [BAD.MDL] is not a valid MDL file."},
        {"version 05 02", ByteBuilder().header(0, 0, 0, 100, 0, 0, 5, 2).bytes,
         "Wrong MDL Version for file [BAD.MDL]\n (is 2.5, should be 1.5)"},
        {"version 06 01", ByteBuilder().header(0, 0, 0, 100, 0, 0, 6, 1).bytes,
         "Wrong MDL Version for file [BAD.MDL]\n (is 1.6, should be 1.5)"},
        {"cut in the header", ByteBuilder().raw("MDL").u8(5).u8(1).u32(0).bytes,
         "File [BAD.MDL] ends before its header do: it is shorter than its counts announce."},
        {"cut in a mesh", cut,
         "File [BAD.MDL] ends before its meshes do: it is shorter than its counts announce."},
        {"counts past the end", manyCameras.bytes,
         "File [BAD.MDL] ends before its cameras do: it is shorter than its counts announce."},
        {"face index at the vertex count", badIndex.bytes,
         "File [BAD.MDL] : face 0 of mesh [Tri] uses vertex 3, past its 3 vertices."},
    };
    for (const Case& c : cases) {
        writeBytes("BAD.MDL", c.bytes);
        Scene scene(nullptr);
        EXPECT_EQ(loadMessage(scene, "BAD.MDL"), c.message) << c.label;
        // The bad index sits in an otherwise complete mesh record, so a count of 0 here shows that
        // a refused file leaves no half-accepted mesh behind.
        EXPECT_EQ(scene.meshes.count, 0u) << c.label;
        EXPECT_EQ(scene.cameras.count, 0u) << c.label;
    }
    // No file of this name was written to the scratch folder, so the load fails at opening, with a
    // message in a format of its own.
    Scene scene(nullptr);
    EXPECT_EQ(loadMessage(scene, "MISSING.MDL"), "Can't open file [ MISSING.MDL ]\n");
}

TEST(MdlReader, ReadsTheRecordsInFileOrder) {
    ScratchFolder folder;
    ByteBuilder b;
    // The records do not follow the order of these counts: cameras come first, then lights,
    // meshes, materials and animations.
    b.header(1, 1, 1, 100, 2, 1);
    // After the name come position, target, field of view and roll. The values differ from one
    // another so that a swapped field shows up in the checks below.
    b.text("Cam01").f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).f32(0.785398f).f32(0.25f);
    b.text("Cam02").f32(0).f32(0).f32(0).f32(0).f32(0).f32(1).f32(1).f32(0);
    b.text("Omni01").f32(7).f32(8).f32(9).f32(0.5f).f32(0.25f).f32(1).f32(3);
    triangleRecord(b);
    b.text("Stone").text("maps\\STONE.JPG");
    for (int i = 0; i < 9; ++i)
        b.f32(0.5f);
    // An animation with one key of each kind.
    b.text("Tri").u32(1).u32(1).u32(1).u32(1).u32(1);
    // The keys are grouped by kind: position, roll, field of view, rotation, scale. Each has its
    // own frame number, so a mixed-up group is noticed. Frames are doubled on loading: 5 becomes
    // 10, and 0xFFFFFFFC becomes 0xFFFFFFF8 in 32 bits, which is -8 when signed.
    b.u32(0xFFFFFFFC).f32(1).f32(2).f32(3);
    b.u32(5).f32(12);
    b.u32(6).f32(0.5f);
    // Axis (0, 0, 1), angle 0, then the two ease values, ease-to before ease-from.
    b.u32(7).f32(0).f32(0).f32(1).f32(0).f32(0.25f).f32(0.75f);
    b.u32(8).f32(2).f32(2).f32(2);
    writeBytes("ORDER.MDL", b.bytes);

    Scene scene(nullptr);
    scene.Load("ORDER.MDL");
    // The header says 100 frames; the scene's length is doubled just as the key frames are.
    EXPECT_EQ(scene.frameCount, 200u);
    ASSERT_EQ(scene.cameras.count, 2u);
    const Camera& cam = *scene.cameras.first;
    EXPECT_EQ(cam.name, "Cam01");
    EXPECT_FLOAT_EQ(cam.position.z, 3);
    EXPECT_FLOAT_EQ(cam.target.x, 4);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 0.785398f);
    EXPECT_FLOAT_EQ(cam.roll, 0.25f);
    EXPECT_EQ(scene.currentCamera, scene.cameras.last);  // the last camera of the file
    ASSERT_EQ(scene.lights.count, 1u);
    EXPECT_FLOAT_EQ(scene.lights.first->colour.y, 0.25f);
    EXPECT_FLOAT_EQ(scene.lights.first->attenuationScale, 3);
    ASSERT_EQ(scene.materials.count, 1u);
    EXPECT_EQ(scene.materials.first->mapPath, "maps\\STONE.JPG");
    ASSERT_EQ(scene.meshes.count, 1u);
    EXPECT_EQ(scene.meshes.first->materialName, "");
    EXPECT_EQ(scene.meshes.first->material, nullptr);  // an empty name links nothing
    ASSERT_EQ(scene.animations.count, 1u);
    const Animation& a = *scene.animations.first;
    ASSERT_EQ(a.positionKeys.size(), 1u);
    EXPECT_EQ(a.positionKeys[0].frame, -8);  // 0xFFFFFFFC doubled, wrapping
    EXPECT_FLOAT_EQ(a.positionKeys[0].z, 3);
    EXPECT_EQ(a.rollKeys[0].frame, 10);
    EXPECT_FLOAT_EQ(a.rollKeys[0].roll, 12);
    EXPECT_EQ(a.fieldOfViewKeys[0].frame, 12);
    EXPECT_FLOAT_EQ(a.fieldOfViewKeys[0].fieldOfView, 0.5f);
    EXPECT_EQ(a.rotationKeys[0].frame, 14);
    EXPECT_FLOAT_EQ(a.rotationKeys[0].easeTo, 0.25f);
    EXPECT_FLOAT_EQ(a.rotationKeys[0].easeFrom, 0.75f);
    EXPECT_EQ(a.scaleKeys[0].frame, 16);
    EXPECT_FLOAT_EQ(a.scaleKeys[0].y, 2);
}

// Each key in the file holds an axis and an angle relative to the key before it, while the scene
// stores the total turn so far as a quaternion. A key placed first is therefore its own turn, and
// each later one is multiplied onto the running product.
TEST(MdlReader, AccumulatesRotationKeys) {
    ScratchFolder folder;
    const float quarter = float(M_PI / 2);
    struct Expected {
        float x, y, z, w;
    };
    struct Case {
        const char* label;
        std::vector<mdl::RotationKey> keys;
        std::vector<Expected> stored;
    };
    // Both the sine and the cosine of 45 degrees, the half angle of a quarter turn.
    const float h = std::sqrt(0.5f);
    // In the first case (0, 0, h, h) times itself gives z = 2 * h * h = 1 and w = h * h - h * h =
    // 0, a half turn. In the third the order matters: qx * qz would give y = -0.5. In the last,
    // the axis of length 2 is not normalised, so z is 2 * h.
    const std::vector<Case> cases = {
        {"two quarter turns about z: 90 then 180 degrees",
         {{0, {0, 0, 1}, quarter, 0, 0}, {10, {0, 0, 1}, quarter, 0, 0}},
         {{0, 0, h, h}, {0, 0, 1, 0}}},
        {"angles 0 keep the identity",
         {{0, {0, 1, 0}, 0, 0, 0}, {10, {1, 0, 0}, 0, 0, 0}},
         {{0, 0, 0, 1}, {0, 0, 0, 1}}},
        // Key on the left: x then z gives qz * qx, whose x, y, z are
        // (h*h, h*h, h*h) with w h*h.
        {"x then z",
         {{0, {1, 0, 0}, quarter, 0, 0}, {10, {0, 0, 1}, quarter, 0, 0}},
         {{h, 0, 0, h}, {0.5f, 0.5f, 0.5f, 0.5f}}},
        {"the axis is used as stored", {{0, {0, 0, 2}, quarter, 0, 0}}, {{0, 0, 2 * h, h}}},
    };
    for (const Case& c : cases) {
        mdl::SceneFile file;
        file.frameCount = 100;
        mdl::AnimationRecord a;
        a.name = "Spin";
        a.rotations = c.keys;
        file.animations.push_back(a);
        Scene scene(nullptr);
        loadScene(scene, file);
        const auto& keys = scene.animations.first->rotationKeys;
        // Stops the test on a wrong count, since the loop below indexes c.stored by the loaded
        // keys.
        ASSERT_EQ(keys.size(), c.stored.size()) << c.label;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_NEAR(keys[i].x, c.stored[i].x, 1e-6) << c.label << " key " << i;
            EXPECT_NEAR(keys[i].y, c.stored[i].y, 1e-6) << c.label << " key " << i;
            EXPECT_NEAR(keys[i].z, c.stored[i].z, 1e-6) << c.label << " key " << i;
            EXPECT_NEAR(keys[i].w, c.stored[i].w, 1e-6) << c.label << " key " << i;
            EXPECT_EQ(keys[i].frame, int32_t(c.keys[i].frame * 2)) << c.label;
        }
    }
}

}  // namespace
}  // namespace qm::test
