// What the creature, matrix and unreached scene tests run on: a recorder
// behind a render context, a clock set to any demo time, and a Demo whose
// table holds the scene under test on its key and a row on every other key
// that only notes it was entered.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "d3d/recording_device.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "tests/scenes/scene_rig_parts.h"

namespace qm::timed_scene {

// 2^20 ticks a second, set directly: every single-precision time bound of
// the scenes (a multiple of 2^-16 near 150 s and 300 s) is then an exact
// demo time.
class SetClock : public Clock {
  public:
    static constexpr int64_t kTicksPerSecond = int64_t(1) << 20;
    bool frequency(int64_t& ticksPerSecond) const override {
        ticksPerSecond = kTicksPerSecond;
        return true;
    }
    bool counter(int64_t& out) const override {
        out = ticks;
        return true;
    }
    void setSeconds(double s) { ticks = std::llround(s * double(kTicksPerSecond)); }

  private:
    int64_t ticks = 0;
};

using scene_rig::Bounds;
using scene_rig::doNothing;
using scene_rig::tableWith;

struct Rig : scene_rig::RecordedDemo<SetClock> {
    Rig(int32_t key, SceneRoutine frame, SceneRoutine enter, SceneRoutine leave)
        : Rig(tableWith(key, frame, enter, leave)) {}
    explicit Rig(const SceneTable& table) : RecordedDemo(table) {}

    // Enters the key at that demo time; the record then holds the entry only.
    void enterAt(int32_t key, double seconds) {
        clock.setSeconds(seconds);
        rec.clearCalls();
        demo.switchScene(key);
    }
    // Whether the record holds a SetRenderState of that state.
    bool renderStateSet(D3DRENDERSTATETYPE state) const {
        for (const RecordedCall* c : rec.callsOf(CallKind::SetRenderState))
            if (c->renderState().name == state) return true;
        return false;
    }
};

// The grey of a pre-lit quad (its red byte), the same on all four vertices
// and with alpha 0.
inline int32_t quadGrey(const RecordedCall& draw) {
    const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(v[i].color, v[0].color);
    EXPECT_EQ(v[0].color >> 24, 0u);
    EXPECT_EQ((v[0].color >> 8) & 0xFF, v[0].color & 0xFF);
    EXPECT_EQ((v[0].color >> 16) & 0xFF, v[0].color & 0xFF);
    return int32_t(v[0].color & 0xFF);
}

inline Bounds quadBounds(const RecordedCall& draw) {
    return scene_rig::quadBounds(draw.vertexAs<D3DLVERTEX>());
}

// The z of a quad, the same on all four vertices.
inline float quadZ(const RecordedCall& draw) {
    const D3DLVERTEX* v = draw.vertexAs<D3DLVERTEX>();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(v[i].z, v[0].z);
    return v[0].z;
}

// The texture set on stage 0 when the draw was made.
inline Direct3DTexture* drawTexture(const RecordedCall& draw) {
    return draw.state.textures[0];
}

}  // namespace qm::timed_scene
