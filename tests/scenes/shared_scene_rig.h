// What the vault and tower scene tests run on: a recorder behind a render
// context with chosen capabilities, a clock set to any demo time, and a Demo
// whose table holds only the scene under test (every other row does
// nothing), with its shared scene file loaded as the preload loads it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/demo.h"
#include "platform/clock.h"
#include "platform/recording_device.h"
#include "render/render_device.h"
#include "scene/scene.h"

namespace qm::shared_scene {

// Microsecond ticks, set directly.
class SetClock : public Clock {
  public:
    bool frequency(int64_t& ticksPerSecond) const override {
        ticksPerSecond = 1000000;
        return true;
    }
    bool counter(int64_t& out) const override {
        out = ticks;
        return true;
    }
    void setSeconds(double s) { ticks = int64_t(s * 1e6 + 0.5); }

  private:
    int64_t ticks = 0;
};

inline void doNothing(Demo&) {}

// Key `key` runs the three routines; the other eleven rows do nothing.
inline SceneTable tableWith(int32_t key, SceneRoutine frame, SceneRoutine enter,
                            SceneRoutine leave) {
    SceneTable t{};
    for (int i = 0; i < kSceneCount; ++i)
        t[i] = {i + 1, doNothing, doNothing, doNothing};
    t[key - 1] = {key, frame, enter, leave};
    return t;
}

struct Caps {
    bool table;
    bool vertex;
    bool range;
};

struct SharedSceneRig {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 64, 48};
    SetClock clock;
    Demo demo;

    SharedSceneRig(const SceneTable& table, Caps caps = {true, true, true}) : demo(table, clock) {
        rec.caps.fogTable = caps.table;
        rec.caps.fogVertex = caps.vertex;
        rec.caps.fogRange = caps.range;
        rd.create(0, 0, 0);
        demo.device = &rd;
        demo.startClock();
        demo.baseTime = 0;
    }

    // As the preload makes it: lighting floor 255, loaded, textures loaded.
    void loadShared(std::unique_ptr<Scene>& slot, const char* file) {
        slot = std::make_unique<Scene>(&rd);
        slot->lightingFloor = {255, 255, 255};
        slot->Load(file);
        slot->LoadMaterialTextures();
    }

    void enterAt(int32_t key, double seconds) {
        clock.setSeconds(seconds);
        demo.switchScene(key);
    }
    // One frame at that demo time, with only its own calls on record.
    void frameAt(double seconds) {
        clock.setSeconds(seconds);
        rec.clearCalls();
        demo.frame();
    }

    // The toolkit quads of the frame: pre-lit strips.
    std::vector<const RecordedCall*> quadDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : rec.draws())
            if (d->kind == CallKind::DrawPrimitive && d->b == D3DFVF_LVERTEX) out.push_back(d);
        return out;
    }
    // The scene file's meshes: indexed draws.
    std::vector<const RecordedCall*> meshDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : rec.draws())
            if (d->kind == CallKind::DrawIndexedPrimitive) out.push_back(d);
        return out;
    }
};

// The grey of a pre-lit quad, checked the same on all four vertices.
inline int32_t quadGrey(const RecordedCall& draw) {
    const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(v[i].color, v[0].color);
    return int32_t(v[0].color & 0xFF);
}

struct Bounds {
    float minX, maxX, minY, maxY;
};
inline Bounds quadBounds(const D3DLVERTEX* v) {
    Bounds b{v[0].x, v[0].x, v[0].y, v[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, v[i].x);
        b.maxX = std::max(b.maxX, v[i].x);
        b.minY = std::min(b.minY, v[i].y);
        b.maxY = std::max(b.maxY, v[i].y);
    }
    return b;
}

}  // namespace qm::shared_scene
