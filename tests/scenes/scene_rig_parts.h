// The pieces every scene rig here is built from: a scene table whose rows do
// nothing but the ones a test fills, a Demo over a recorder on a clock the
// test sets, and the box a quad covers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "d3d/recording_device.h"
#include "driver/demo.h"
#include "render/render_device.h"

namespace qm::scene_rig {

inline void doNothing(Demo&) {}

// Twelve rows in key order, every routine doing nothing.
inline SceneTable quietTable() {
    SceneTable t{};
    for (int i = 0; i < kSceneCount; ++i)
        t[size_t(i)] = {i + 1, doNothing, doNothing, doNothing};
    return t;
}

// Key `key` runs the three routines; the other eleven rows do nothing.
inline SceneTable tableWith(int32_t key, SceneRoutine frame, SceneRoutine enter,
                            SceneRoutine leave) {
    SceneTable t = quietTable();
    t[size_t(key - 1)] = {key, frame, enter, leave};
    return t;
}

// A Demo over a recorder behind a 64 x 48 render context, on a clock whose
// time the test sets (ClockT::setSeconds), started at demo time 0.
template <class ClockT>
struct RecordedDemo {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 64, 48};
    ClockT clock;
    Demo demo;

    // The recorder has `caps` before the render context is created on it.
    explicit RecordedDemo(const SceneTable& table, const RecordingCaps& caps = {})
        : demo(table, clock) {
        rec.caps = caps;
        rd.create(0, 0, 0);
        demo.device = &rd;
        demo.startClock();
        demo.baseTime = 0;
    }
    // Every call the scenes made is one both devices take.
    ~RecordedDemo() { EXPECT_EQ(rec.describeRefusals(), ""); }

    // One frame at that demo time, with only its own calls on record.
    void frameAt(double seconds) {
        clock.setSeconds(seconds);
        rec.clearCalls();
        demo.frame();
    }

    // The toolkit quads of the frame: pre-lit strips, in order.
    std::vector<const RecordedCall*> quadDraws() const {
        std::vector<const RecordedCall*> out;
        for (const RecordedCall* d : rec.draws())
            if (d->kind == CallKind::DrawPrimitive && d->draw().fvf == D3DFVF_LVERTEX)
                out.push_back(d);
        return out;
    }
};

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

// The template quad a scene leaves for its toolkit objects: corners
// (+-halfWidth, +-halfHeight) in the order top-right, bottom-right, top-left,
// bottom-left, white, no specular, texture inset by 0.002 from each edge.
inline void expectTemplateQuad(const std::array<D3DLVERTEX, 4>& quad, float halfWidth,
                               float halfHeight) {
    const float xs[4] = {halfWidth, halfWidth, -halfWidth, -halfWidth};
    const float ys[4] = {halfHeight, -halfHeight, halfHeight, -halfHeight};
    const float us[4] = {0.002f, 0.002f, 0.998f, 0.998f}, vs[4] = {0.002f, 0.998f, 0.002f, 0.998f};
    for (int i = 0; i < 4; ++i) {
        const D3DLVERTEX& v = quad[size_t(i)];
        EXPECT_EQ(v.x, xs[i]) << "corner " << i;
        EXPECT_EQ(v.y, ys[i]) << "corner " << i;
        EXPECT_EQ(v.z, 0) << "corner " << i;
        EXPECT_EQ(v.tu, us[i]) << "corner " << i;
        EXPECT_EQ(v.tv, vs[i]) << "corner " << i;
        EXPECT_EQ(v.color, 0x00FFFFFFu) << "corner " << i;
        EXPECT_EQ(v.specular, 0u) << "corner " << i;
    }
}

}  // namespace qm::scene_rig
