#include "driver/loading_screen.h"

#include <cmath>
#include <iterator>
#include <string>

#include "data/texture.h"
#include "render/axis_camera.h"
#include "render/render_device.h"
#include "scene/half_turn.h"
#include "scene/scene.h"

namespace qm {

namespace {

void applyLoadingCamera(RenderDevice& rd) {
    applyAxisCamera(rd, 8, 1.2f, 0.01f, 20);
    rd.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
}

D3DVERTEX flatVertex(float x, float y, float tu, float tv) {
    return RenderDevice::makeVertex({x, y, 0}, {0, 0, 1}, tu, tv);
}

// The picture fills the view: 7.2 x 9.6, turned so that its first column is
// on the left of the screen.
void drawBackground(RenderDevice& rd) {
    const std::array<D3DVERTEX, 4> quad{
        flatVertex(3.6f, 4.8f, 0, 0),
        flatVertex(3.6f, -4.8f, 0, 1),
        flatVertex(-3.6f, 4.8f, 1, 0),
        flatVertex(-3.6f, -4.8f, 1, 1),
    };
    rd.drawStrip(quad.data(), 4);
}

void drawSlot(RenderDevice& rd, int i) {
    const std::array<D3DVERTEX, 4> slot = progressSlot(i);
    rd.drawStrip(slot.data(), 4);
}

std::unique_ptr<Scene> loadScene(Demo& demo, const char* name, bool litFloor) {
    auto scene = std::make_unique<Scene>(demo.device);
    if (litFloor) scene->lightingFloor = {255, 255, 255};
    scene->Load(name);
    return scene;
}

std::unique_ptr<Texture> load(Demo& demo, const char* name) {
    return LoadTexture(*demo.device, name, 0);
}

}  // namespace

std::array<D3DVERTEX, 4> progressSlot(int i) {
    // The corners are worked out in double precision from a single-precision
    // 0.3, which puts them a hair off the round values.
    const double k = double(0.3f);
    const float a = float((4.3 - 0.8 * i) * k);
    const float b = float((3.1 - 0.8 * i) * k);
    return {
        flatVertex(a, -3.96f, 0, 0),
        flatVertex(a, -4.44f, 0, 1),
        flatVertex(b, -3.96f, 1, 0),
        flatVertex(b, -4.44f, 1, 1),
    };
}

void drawLoadingScreen(Demo& demo) {
    RenderDevice& rd = *demo.device;
    applyLoadingCamera(rd);
    // A texture of its own, for this one draw; the device finishes a draw
    // that still waits for a texture before letting the texture go.
    const std::unique_ptr<Texture> picture = load(demo, "isloadingscreen256.jpg");
    rd.device->SetTexture(0, picture->texture);
    drawBackground(rd);
}

void drawProgress(Demo& demo, int filled) {
    RenderDevice& rd = *demo.device;
    Direct3DDevice& d3d = *rd.device;
    applyLoadingCamera(rd);
    rd.clear();
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    rd.lastResult = d3d.BeginScene();
    d3d.SetTexture(0, demo.loadingScreenTexture->texture);
    drawBackground(rd);
    // The blend factors are still ONE and ONE from device creation, so the
    // slots glow additively over the picture.
    d3d.SetTexture(0, demo.barTexture->texture);
    for (int i = 0; i < filled; ++i)
        drawSlot(rd, i);
    d3d.SetTexture(0, demo.slotTexture->texture);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    for (int i = 0; i < 10; ++i)
        drawSlot(rd, i);
    d3d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    rd.lastResult = d3d.EndScene();
    rd.display.present();
}

namespace {

// The preload's steps in order; the progress frames fall where they always
// did, so a run in steps draws what a run in one go draws.
using PreloadStep = void (*)(Demo&);

// Slot `filled` lit, then a tenth of every scene's draws prepared.
void progress(Demo& demo, int filled) {
    drawProgress(demo, filled);
    demo.prepareDraws(filled - 1, 10);
}

constexpr PreloadStep kPreloadSteps[] = {
    [](Demo& demo) {
        demo.loadingScreenTexture = load(demo, "isloadingscreen256.jpg");
        demo.barTexture = load(demo, "lens2.jpg");
        demo.slotTexture = load(demo, "lens6.jpg");
        progress(demo, 1);
    },
    [](Demo& demo) {
        demo.cityScene = loadScene(demo, "ville.mdl", true);
        progress(demo, 2);
    },
    [](Demo& demo) {
        setHalfTurnAboutVertical(demo.cityScene->orientationMatrix);
        demo.cityScene->LoadMaterialTextures();
        demo.cityScene->SelectCamera(0);
        progress(demo, 3);
    },
    [](Demo& demo) {
        demo.cemeteryScene = loadScene(demo, "Cimetierre.mdl", true);
        progress(demo, 4);
    },
    [](Demo& demo) {
        demo.cemeteryScene->LoadMaterialTextures();
        progress(demo, 5);
    },
    [](Demo& demo) {
        demo.caveScene = loadScene(demo, "Grotte.mdl", false);
        progress(demo, 6);
    },
    [](Demo& demo) {
        demo.caveScene->LoadMaterialTextures();
        demo.towerScene = std::make_unique<Scene>(demo.device);
        demo.towerScene->lightingFloor = {255, 255, 255};
        progress(demo, 7);
    },
    [](Demo& demo) {
        demo.towerScene->Load("tour.mdl");
        progress(demo, 8);
    },
    [](Demo& demo) {
        demo.towerScene->LoadMaterialTextures();
        progress(demo, 9);
    },
    [](Demo& demo) {
        // The water scene loads the particle scene's textures itself.
        demo.particleScene = loadScene(demo, "Particle.mdl", false);
        progress(demo, 10);
    },
    [](Demo& demo) {
        demo.sphereScene = loadScene(demo, "MetaBall.mdl", true);
        demo.sphereScene->LoadMaterialTextures();
    },
    [](Demo& demo) {
        for (int n = 1; n <= 9; ++n)
            demo.pictures[size_t(n - 1)] = load(demo, ("pic" + std::to_string(n) + ".jpg").c_str());
    },
    [](Demo& demo) {
        for (int n = 10; n <= 18; ++n)
            demo.pictures[size_t(n - 1)] = load(demo, ("pic" + std::to_string(n) + ".jpg").c_str());
    },
};

}  // namespace

int preloadSteps() {
    return int(std::size(kPreloadSteps));
}

void preloadStep(Demo& demo, int step) {
    kPreloadSteps[step](demo);
}

void preload(Demo& demo) {
    for (int step = 0; step < preloadSteps(); ++step)
        preloadStep(demo, step);
}

void releaseOnLastPass(Demo& demo, std::unique_ptr<Scene>& scene) {
    if (!demo.loop && !demo.keepShared) Demo::releaseSharedScene(scene);
}

void releasePicturesOnLastPass(Demo& demo) {
    if (demo.loop || demo.keepShared) return;
    for (std::unique_ptr<Texture>& picture : demo.pictures)
        picture.reset();
}

}  // namespace qm
