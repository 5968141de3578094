// The six generated scene files, read from the build's data folder (or the
// folder in QM_SCENE_DATA); skipped when the generator has not made them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/png_writer.h"
#include "platform/graphics_context.h"
#include "tests/scene/scene_fixtures.h"

namespace qm::test {
namespace {

std::filesystem::path dataFolder() {
    if (const char* env = std::getenv("QM_SCENE_DATA")) return env;
    return QM_SCENE_DATA_DIR;
}

// Makes the data folder current while it lives.
struct InDataFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InDataFolder(const std::filesystem::path& folder) {
        std::filesystem::current_path(folder);
    }
    ~InDataFolder() { std::filesystem::current_path(previous); }
};

bool haveScenes() {
    for (const char* name :
         {"VILLE.MDL", "METABALL.MDL", "CIMETIERRE.MDL", "PARTICLE.MDL", "GROTTE.MDL", "TOUR.MDL"})
        if (!std::filesystem::exists(dataFolder() / name)) return false;
    return true;
}

TEST(ShippedScenes, LoadWithTheirShapes) {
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
        Scene scene(nullptr);
        if (c.whiteFloor) scene.lightingFloor = {255, 255, 255};
        scene.Load(c.name);
        EXPECT_GT(scene.frameCount, 0u) << c.name;
        EXPECT_GT(scene.meshes.count, 0u) << c.name;
        for (const MeshObject& mesh : scene.meshes) {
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
    city.SelectCamera(4);
    EXPECT_EQ(city.currentCamera, nullptr);
    EXPECT_NE(city.FindMesh("Taxi01"), nullptr);
    EXPECT_EQ(city.FindMesh("taxi01"), nullptr);
}

// The tower drawn headless from its first camera: its white-lit, textured
// meshes cover a good part of a black screen. QM_SCENE_PNG names a picture
// of the frame to look at.
TEST(ShippedScenes, TowerDrawsHeadless) {
    if (!haveScenes()) GTEST_SKIP() << "no generated scene files in " << dataFolder();
    std::unique_ptr<GraphicsContext> context;
    try {
        context = createHeadlessContext(160, 120);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no headless context: " << e.what();
    }
    InDataFolder in(dataFolder());
    RenderDevice rd(context.get(), &context->device(), 160, 120);
    rd.create(0, 0, 0);
    rd.setClipPlanes(1, 5000);
    Scene tower(&rd);
    tower.lightingFloor = {255, 255, 255};
    tower.Load("TOUR.MDL");
    tower.LoadMaterialTextures();
    tower.SelectCamera(0);

    rd.clear();
    rd.device->BeginScene();
    rd.device->SetTransform(D3DTRANSFORMSTATE_WORLD, D3DMATRIX::identity());
    rd.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    tower.Render(rd, 100);
    rd.device->EndScene();
    context->present();
    std::vector<uint8_t> rgb;
    context->readBackBuffer(rgb);
    ASSERT_EQ(rgb.size(), size_t(160 * 120 * 3));
    std::string error;
    if (const char* path = std::getenv("QM_SCENE_PNG"))
        writePng(path, rgb.data(), 160, 120, error, kPngUsualCompression);
    size_t lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 30;
    EXPECT_GT(lit, rgb.size() / 3 / 10);
}

}  // namespace
}  // namespace qm::test
