// Facts every scene file must hold, over the six files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/models/engine_scene.h"
#include "tests/models/scene_bytes.h"
#include "tools/assetgen/manifest.h"

namespace {

using qm::D3DVECTOR;

using mdltest::sceneBytes;
using mdltest::sceneFile;

class EveryScene : public ::testing::TestWithParam<const char*> {};

// Catches record sizes that the writer and the walker see differently: reading too much throws
// inside the walker, and reading too little leaves the two numbers apart.
TEST_P(EveryScene, EndsExactlyAfterItsLastRecord) {
    EXPECT_EQ(sceneFile(GetParam()).consumed, sceneBytes(GetParam()).size());
}

TEST_P(EveryScene, IsTheSameAtEveryBuild) {
    const std::string file = GetParam();
    // The second build calls the builder directly, because asking sceneBytes again would just
    // return the cached bytes.
    const auto again = mdltest::sceneBytes(file);
    static const std::map<std::string, mdl::SceneFile (*)()> builders = {
        {"PARTICLE.MDL", models::buildParticle}, {"METABALL.MDL", models::buildMetaBall},
        {"GROTTE.MDL", models::buildGrotte},     {"CIMETIERRE.MDL", models::buildCimetierre},
        {"TOUR.MDL", models::buildTour},         {"VILLE.MDL", models::buildVille},
    };
    EXPECT_EQ(mdl::encode(builders.at(file)()), again);
}

TEST_P(EveryScene, GeneratedFileIsWhatThisBuildMakes) {
    const std::filesystem::path path = std::filesystem::path(QM_DATA_DIR) / GetParam();
    // A missing file skips the test instead of failing it, so the suite can run before the data
    // has been generated.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not generated yet";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, sceneBytes(GetParam()));
}

TEST_P(EveryScene, FacesIndexTheirOwnVertices) {
    for (const mdltest::Mesh& m : sceneFile(GetParam()).meshes) {
        EXPECT_EQ(m.indices.size() % 3, 0u) << m.name;
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.vertices.size()) << m.name;
    }
}

TEST_P(EveryScene, EveryMapIsADataFileAndEveryMaterialNameResolves) {
    const mdltest::File& f = sceneFile(GetParam());
    std::set<std::string> names;
    for (const mdltest::Material& m : f.materials) {
        // The name is recorded before the check for an empty map, so a mesh may use a material
        // that has no texture.
        names.insert(m.name);
        if (m.map.empty()) continue;
        // Recorded on the modelling machine, with its folders.
        EXPECT_NE(m.map.find('\\'), std::string::npos) << m.map;
        const std::string file = assetgen::storeName(m.map);
        const assetgen::Entry* e = assetgen::findEntry(file);
        ASSERT_TRUE(e) << m.map << " is not in the data folder";
        EXPECT_TRUE(e->material) << file << " is not a material texture";
    }
    for (const mdltest::Mesh& m : f.meshes) {
        // A mesh without a material is allowed; a name that is given must be found among the
        // file's materials.
        if (!m.material.empty()) {
            EXPECT_TRUE(names.count(m.material)) << m.name;
        }
    }
}

TEST_P(EveryScene, StaysWithinARealTimeBudget) {
    std::size_t faces = 0;
    for (const mdltest::Mesh& m : sceneFile(GetParam()).meshes)
        faces += m.indices.size() / 3;
    EXPECT_LE(faces, 20000u);
}

// Compares the engine's view with the walker's: record counts agree, and the frame count doubles,
// so 100 in the file becomes 200. A material name must also have been resolved to a material.
TEST_P(EveryScene, LoadsInTheSceneEngine) {
    const qm::Scene& s = mdltest::engineScene(GetParam());
    const mdltest::File& f = sceneFile(GetParam());
    EXPECT_EQ(s.meshes.count, f.meshes.size());
    EXPECT_EQ(s.cameras.count, f.cameras.size());
    EXPECT_EQ(s.lights.count, f.lights.size());
    EXPECT_EQ(s.materials.count, f.materials.size());
    EXPECT_EQ(s.frameCount, 2 * f.frameCount);
    for (const qm::MeshObject& m : s.meshes) {
        if (!m.materialName.empty()) {
            EXPECT_TRUE(m.material) << m.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, EveryScene,
                         ::testing::Values("PARTICLE.MDL", "METABALL.MDL", "GROTTE.MDL",
                                           "CIMETIERRE.MDL", "TOUR.MDL", "VILLE.MDL"),
                         [](const auto& info) {
                             std::string n = info.param;
                             // Test names may not contain a dot, so GROTTE.MDL is listed as
                             // GROTTE.
                             return n.substr(0, n.find('.'));
                         });

// A camera flight never brings the eye closer to a wall than the near clip
// plane the scene draws with, at any frame the scene uses.
struct Flight {
    const char* file;
    int camera;  // -1: the file's last camera, which the scene leaves current
    uint32_t from, to;
    float nearPlane;
};

class CameraFlights : public ::testing::TestWithParam<Flight> {};

// Samples the eye at every tenth frame and compares its distance from the nearest still triangle
// with the near plane. Animated meshes do not count as walls here, because clearance leaves them
// out.
TEST_P(CameraFlights, KeepClearOfTheWalls) {
    const Flight& f = GetParam();
    const qm::Scene& s = mdltest::engineScene(f.file);
    const qm::Camera* c = f.camera < 0 ? s.cameras.last : s.cameras.at(uint32_t(f.camera));
    ASSERT_TRUE(c);
    // An empty track has to stop the test here, since reading a frame takes the remainder by the
    // track's size.
    ASSERT_FALSE(c->positionTrack.empty());
    ASSERT_FALSE(c->targetTrack.empty());
    for (uint32_t frame = f.from; frame <= f.to; frame += 10) {
        const D3DVECTOR eye = mdltest::at(c->positionTrack, frame);
        EXPECT_GT(mdltest::clearance(s, eye), f.nearPlane)
            << f.file << " camera " << c->name << " at frame " << frame;
    }
}

// Each range is a multiple of ten frames long, so its last frame is sampled too; 0 to 1550 gives
// 156 samples. The VILLE.MDL ranges meet at frames 700, 1640 and 2630, where both the outgoing and
// the incoming camera are checked.
INSTANTIATE_TEST_SUITE_P(SceneFiles, CameraFlights,
                         ::testing::Values(Flight{"GROTTE.MDL", 0, 0, 1550, 0.3f},
                                           Flight{"CIMETIERRE.MDL", -1, 0, 3400, 0.1f},
                                           Flight{"TOUR.MDL", -1, 0, 3680, 0.1f},
                                           Flight{"VILLE.MDL", 0, 0, 700, 0.03f},
                                           Flight{"VILLE.MDL", 1, 700, 1640, 0.03f},
                                           Flight{"VILLE.MDL", 2, 1640, 2630, 0.03f},
                                           Flight{"VILLE.MDL", 3, 2630, 6500, 0.03f}));

}  // namespace
