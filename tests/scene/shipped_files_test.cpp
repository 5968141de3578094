// The six generated scene files, read from the build's data folder (or the
// folder in QM_SCENE_DATA); skipped when the generator has not made them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

// The environment variable wins over the folder compiled in, and it is read anew on each call.
std::filesystem::path dataFolder() {
    if (const char* env = std::getenv("QM_SCENE_DATA")) return env;
    return QM_SCENE_DATA_DIR;
}

// Makes the data folder current while it lives.
struct InDataFolder {
    // Initialised before the constructor body runs, so it holds the folder from before the change.
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InDataFolder(const std::filesystem::path& folder) {
        std::filesystem::current_path(folder);
    }
    // Runs as well when an ASSERT leaves the test early, so later tests start in the original
    // folder.
    ~InDataFolder() { std::filesystem::current_path(previous); }
};

// A single missing file is enough to skip the test.
bool haveScenes() {
    for (const char* name :
         {"VILLE.MDL", "METABALL.MDL", "CIMETIERRE.MDL", "PARTICLE.MDL", "GROTTE.MDL", "TOUR.MDL"})
        if (!std::filesystem::exists(dataFolder() / name)) return false;
    return true;
}

TEST(ShippedScenes, LoadWithTheirShapes) {
    // Comes before the folder change: a relative data folder would no longer lead to the same
    // place afterwards.
    if (!haveScenes()) GTEST_SKIP() << "no generated scene files in " << dataFolder();
    InDataFolder in(dataFolder());
    struct Case {
        const char* name;
        bool whiteFloor;
    };
    for (const Case& c : std::vector<Case>{{"VILLE.MDL", true},
                                           {"METABALL.MDL", true},
                                           {"CIMETIERRE.MDL", true},
                                           {"PARTICLE.MDL", false},
                                           {"GROTTE.MDL", false},
                                           {"TOUR.MDL", true}}) {
        // Loading works without a device, so shapes and colours can be checked on their own.
        Scene scene(nullptr);
        // Has to be set before Load, where the vertex colours are worked out: with a floor of 255
        // each vertex comes out white, whatever the lights add.
        if (c.whiteFloor) scene.lightingFloor = {255, 255, 255};
        scene.Load(c.name);
        EXPECT_GT(scene.frameCount, 0u) << c.name;
        EXPECT_GT(scene.meshes.count, 0u) << c.name;
        for (const MeshObject& mesh : scene.meshes) {
            // The other scenes' colours depend on their lights, so only their counts are checked.
            if (!c.whiteFloor) continue;
            for (const MeshVertex& v : mesh.vertices)
                ASSERT_EQ(v.diffuse, 0xFFFFFFu) << c.name << " " << mesh.name;
        }
    }

    Scene particle(nullptr);
    particle.Load("PARTICLE.MDL");
    EXPECT_EQ(particle.meshes.count, 1u);
    EXPECT_EQ(particle.cameras.count, 0u);
    EXPECT_EQ(particle.lights.count, 0u);
    EXPECT_EQ(particle.materials.count, 0u);
    EXPECT_EQ(particle.animations.count, 0u);
    EXPECT_EQ(particle.frameCount, 200u);

    Scene city(nullptr);
    city.Load("VILLE.MDL");
    city.SelectCamera(0);
    ASSERT_NE(city.currentCamera, nullptr);
    EXPECT_EQ(city.currentCamera->name, "Cam01");
    // Index 4 is past the last camera, and choosing it clears the current camera instead of
    // keeping Cam01.
    city.SelectCamera(4);
    EXPECT_EQ(city.currentCamera, nullptr);
    // Mesh names are matched with their case.
    EXPECT_NE(city.FindMesh("Taxi01"), nullptr);
    EXPECT_EQ(city.FindMesh("taxi01"), nullptr);
}

}  // namespace
}  // namespace qm::test
