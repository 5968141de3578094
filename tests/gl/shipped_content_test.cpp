// Shipped content drawn by the GL device on a headless context: a generated
// scene file through the scene engine, and a whole scene through the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d/graphics_context.h"
#include "data/png_writer.h"
#include "gl/contexts.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "scenes/unreached.h"
#include "tests/scenes/timed_scene_rig.h"

namespace qm {
namespace {

using namespace timed_scene;

// Makes the generated data folder current while it lives.
struct InDataFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    InDataFolder() { std::filesystem::current_path(QM_SCENE_DATA_DIR); }
    ~InDataFolder() { std::filesystem::current_path(previous); }
};

// The tower drawn headless from its first camera: its white-lit, textured
// meshes cover a good part of a black screen. QM_SCENE_PNG names a picture
// of the frame to look at.
TEST(ShippedScenes, TowerDrawsHeadless) {
    std::unique_ptr<GraphicsContext> context;
    try {
        context = createHeadlessContext(160, 120);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no headless context: " << e.what();
    }
    InDataFolder in;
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

// The scene on the GL device, from the most blurred picture to the least. With
// QM_UNREACHED_PNG set to a folder, the frames showing texture 19 and
// texture 1 are written there at 640 x 480 to look at.
TEST(UnreachedOnGl, ShowsTheMostAndTheLeastBlurredPicture) {
    const char* folder = std::getenv("QM_UNREACHED_PNG");
    const int w = folder ? 640 : 64, h = folder ? 480 : 48;
    std::unique_ptr<GraphicsContext> context;
    try {
        context = createHeadlessContext(w, h);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no headless GL: " << e.what();
    }
    RenderDevice rd(context.get(), &context->device(), w, h);
    rd.create(0, 0, 0);
    SetClock clock;
    Demo demo(tableWith(4, unreachedFrame, unreachedEnter, unreachedLeave), clock);
    demo.device = &rd;
    demo.startClock();
    demo.switchScene(4);

    // Frame 1 shows texture 19; frame 91 texture 1 (18 steps of five frames).
    std::vector<uint8_t> frames[2];
    for (int k = 1; k <= 91; ++k) {
        rd.clear();
        rd.device->BeginScene();
        demo.frame();
        rd.device->EndScene();
        context->present();
        if (k != 1 && k != 91) continue;
        std::vector<uint8_t>& rgb = frames[k == 1 ? 0 : 1];
        context->readBackBuffer(rgb);
        // Lit with the white material, the moonlit parts of the picture
        // come through (a black quad would mean no light or no texture);
        // its moon is dim, so the credits' text stays readable over it.
        int brightest = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            brightest = std::max(brightest, rgb[i] + rgb[i + 1] + rgb[i + 2]);
        EXPECT_GT(brightest, 3 * 15) << "frame " << k;
        if (folder) {
            const std::string path =
                std::string(folder) + (k == 1 ? "/unreached_19.png" : "/unreached_1.png");
            std::string error;
            EXPECT_TRUE(writePng(path, rgb.data(), w, h, error)) << error;
        }
    }
    // Twenty passes of the smear against two.
    size_t differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
        if (std::abs(int(frames[0][i]) - int(frames[1][i])) > 24) ++differing;
    EXPECT_GT(differing, frames[0].size() / 20);
}

}  // namespace
}  // namespace qm
