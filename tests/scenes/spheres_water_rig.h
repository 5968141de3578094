// What the spheres and water tests run on: the recorder behind a render
// context, a Demo whose rows do nothing except those a test fills with the
// real scenes, the shared scenes and pictures those take from the store,
// and a demo time set directly.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "d3d/recording_device.h"
#include "data/texture.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "tests/scenes/scene_rig_parts.h"

namespace qm {

using scene_rig::quietTable;

struct SpheresWaterRig {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 64, 48};
    VirtualClock clock{1000};  // never started: elapsed() stays 0
    std::unique_ptr<Demo> demo;

    SpheresWaterRig(const SceneTable& table, bool loop) {
        rd.create(0, 0, 0);
        demo = std::make_unique<Demo>(table, clock);
        demo->device = &rd;
        demo->loop = loop;
    }

    void loadSpheres() {
        demo->sphereScene = std::make_unique<Scene>(&rd);
        demo->sphereScene->lightingFloor = {255, 255, 255};
        demo->sphereScene->Load("MetaBall.mdl");
        demo->sphereScene->LoadMaterialTextures();
        char name[16];
        for (int n = 1; n <= 18; ++n) {
            std::snprintf(name, sizeof name, "pic%d.jpg", n);
            demo->pictures[size_t(n - 1)] = LoadTexture(rd, name, 0);
        }
    }
    void loadParticle() {
        demo->particleScene = std::make_unique<Scene>(&rd);
        demo->particleScene->Load("Particle.mdl");
    }

    // With the clock standing at 0, demo time is -baseTime exactly.
    void at(double t) { demo->baseTime = -t; }

    void enterAt(int32_t key, double t) {
        at(t);
        demo->switchScene(key);
    }
    // One frame at t, the record holding only what it did.
    void frameAt(double t) {
        at(t);
        rec.clearCalls();
        demo->frame();
    }

    std::vector<const RecordedCall*> draws() const { return rec.draws(); }

    // The material last set before the call.
    D3DMATERIAL materialBefore(const RecordedCall* call) const {
        D3DMATERIAL m{};
        for (const RecordedCall& c : rec.calls()) {
            if (&c == call) break;
            if (c.kind == CallKind::SetMaterial) m = c.material;
        }
        return m;
    }
};

inline bool near(float a, double b, double tolerance = 1e-4) {
    return std::fabs(double(a) - b) <= tolerance;
}

}  // namespace qm
