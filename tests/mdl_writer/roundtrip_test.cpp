// What the writer puts in a file is what the scene engine reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/math_constants.h"
#include "scene/scene.h"
#include "tests/support/scratch_folder.h"
#include "tools/mdl_writer/mdl_writer.h"

namespace {

// Writes the scene to the scratch folder and loads it by its bare name, so that name has to
// resolve to the file just written. The static list owns the scenes for the rest of the run. It
// holds pointers, so a reference returned earlier stays valid when the list grows.
qm::Scene& loaded(const mdl::SceneFile& file, const char* name) {
    const std::filesystem::path& dir = qm::test::scratchFolder("qm_mdl_writer_");
    mdl::writeFile(file, dir / name);
    static std::vector<std::unique_ptr<qm::Scene>> kept;
    kept.push_back(std::make_unique<qm::Scene>(nullptr));
    kept.back()->Load(name);
    return *kept.back();
}

// One record of each kind, with an animation for the camera, one for its target and one for the
// mesh. The tests depend on the order of the animations: the mesh's turns are at index 2.
mdl::SceneFile smallScene() {
    mdl::SceneFile s;
    s.frameCount = 10;
    s.cameras.push_back({"Cam01", {1, 2, 3}, {4, 5, 6}, 0.785398f, 0.5f});
    s.lights.push_back({"Omni01", {0, 5, 0}, {1, 0.5f, 0.25f}, 0.1f});
    mdl::MeshRecord m;
    m.name = "Box01";
    m.material = "Pierre";
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.faces = {{0, 1, 2}};
    m.pivot = {0.25f, 0.5f, 0};
    s.meshes.push_back(m);
    s.materials.push_back({"Pierre", "C:\\MAPS\\PIERRE.JPG", {}});
    s.animations.push_back({"Cam01", {{0, {1, 2, 3}}, {10, {2, 2, 3}}}, {}, {}, {}, {}});
    s.animations.push_back({"Cam01.Target", {{0, {4, 5, 6}}, {10, {4, 5, 7}}}, {}, {}, {}, {}});
    // Two quarter turns about y: orientations of 90 and 180 degrees.
    s.animations.push_back({"Box01",
                            {},
                            {},
                            {},
                            {{0, {0, 1, 0}, qm::kHalfPi, 0, 0}, {4, {0, 1, 0}, qm::kHalfPi, 0, 0}},
                            {}});
    return s;
}

TEST(MdlRoundTrip, EngineReadsBackEveryRecord) {
    const qm::Scene& s = loaded(smallScene(), "SMALL.MDL");
    // The file holds 10 frames and the engine reports twice that.
    EXPECT_EQ(s.frameCount, 20u);  // stored undoubled

    ASSERT_EQ(s.cameras.count, 1u);
    const qm::Camera& c = *s.cameras.first;
    EXPECT_EQ(c.name, "Cam01");
    EXPECT_EQ(c.position.z, 3.0f);
    EXPECT_EQ(c.target.x, 4.0f);
    EXPECT_FLOAT_EQ(c.fieldOfView, 0.785398f);
    EXPECT_FLOAT_EQ(c.roll, 0.5f);
    // The baked tracks have one record per doubled frame, although the file gives just two keys
    // for each, at frames 0 and 10.
    EXPECT_EQ(c.positionTrack.size(), 20u);
    EXPECT_EQ(c.targetTrack.size(), 20u);

    ASSERT_EQ(s.lights.count, 1u);
    EXPECT_EQ(s.lights.first->name, "Omni01");
    EXPECT_FLOAT_EQ(s.lights.first->colour.y, 0.5f);
    EXPECT_FLOAT_EQ(s.lights.first->attenuationScale, 0.1f);

    const qm::MeshObject* m = s.FindMesh("Box01");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount, 3u);
    EXPECT_EQ(m->faceCount, 1u);
    // The file stores 32-bit indices, while the engine keeps them as 16-bit values in the same
    // order.
    EXPECT_EQ(m->indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(m->vertices[1].x, 1.0f);
    EXPECT_EQ(m->vertices[2].tv1, 1.0f);
    EXPECT_EQ(m->pivot.y, 0.5f);
    ASSERT_TRUE(m->material);
    EXPECT_EQ(m->material->mapPath, "C:\\MAPS\\PIERRE.JPG");
}

TEST(MdlRoundTrip, RelativeTurnsAccumulateAndFramesDouble) {
    const qm::Scene& s = loaded(smallScene(), "TURNS.MDL");
    const qm::Animation* a = s.animations.at(2);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->rotationKeys.size(), 2u);
    EXPECT_EQ(a->rotationKeys[0].frame, 0);
    // File frame 4 becomes engine frame 8, by the same doubling as the frame count.
    EXPECT_EQ(a->rotationKeys[1].frame, 8);
    // 90 degrees about y, then 180: (0, sin 45, 0, cos 45) and (0, 1, 0, 0).
    EXPECT_NEAR(a->rotationKeys[0].y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(a->rotationKeys[0].w, std::sqrt(0.5f), 1e-5f);
    // An engine that took each key as an absolute turn would give about 0.707 here, as in the
    // first key. The check also fixes the sign, since the negated quaternion stands for the same
    // orientation but would fail.
    EXPECT_NEAR(a->rotationKeys[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(a->rotationKeys[1].w, 0.0f, 1e-5f);
    EXPECT_EQ(a->positionKeys.size(), 0u);
}

}  // namespace
