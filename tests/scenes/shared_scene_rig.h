// What the vault and tower scene tests run on: a recorder behind a render
// context with chosen capabilities, a clock set to any demo time, and a Demo
// whose table holds only the scene under test (every other row does
// nothing), with its shared scene file loaded as the preload loads it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d/recording_device.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "scene/scene.h"
#include "tests/scenes/scene_rig_parts.h"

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

using scene_rig::Bounds;
using scene_rig::doNothing;
using scene_rig::quadBounds;
using scene_rig::tableWith;

struct Caps {
    bool table;
    bool vertex;
    bool range;
};

// The recorder's capabilities with the fog kinds chosen.
inline RecordingCaps withFog(Caps caps) {
    RecordingCaps c;
    c.fogTable = caps.table;
    c.fogVertex = caps.vertex;
    c.fogRange = caps.range;
    return c;
}

struct SharedSceneRig : scene_rig::RecordedDemo<SetClock> {
    SharedSceneRig(const SceneTable& table, Caps caps = {true, true, true})
        : RecordedDemo(table, withFog(caps)) {}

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

}  // namespace qm::shared_scene
