// The pieces every scene rig here is built from: a scene table whose rows do
// nothing but the ones a test fills, the toolkit quads picked out of a
// record, and the box a quad covers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/demo.h"
#include "platform/recording_device.h"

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

// The toolkit quads of a record: pre-lit strips, in order.
inline std::vector<const RecordedCall*> quadDraws(const RecordingDevice& rec) {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall* d : rec.draws())
        if (d->kind == CallKind::DrawPrimitive && d->b == D3DFVF_LVERTEX) out.push_back(d);
    return out;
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

}  // namespace qm::scene_rig
