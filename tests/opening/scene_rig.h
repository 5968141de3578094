// What the scene tests run on: the real scene table in a Demo over a
// recorder, on a virtual clock, with the data store the program has.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "d3d/recording_device.h"
#include "driver/app_messages.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "driver/loading_screen.h"
#include "render/render_device.h"
#include "scenes/scene_table.h"

namespace qm {

struct SceneRig {
    RecordingDevice rec;
    RenderDevice rd{nullptr, &rec, 64, 48};
    VirtualClock clock;
    AppMessageQueue messages;
    Demo demo{sceneTable(), clock};
    int fps;

    explicit SceneRig(int framesPerSecond, bool loop = false) : clock(framesPerSecond) {
        fps = framesPerSecond;
        rd.create(0, 0, 0);
        demo.device = &rd;
        demo.messages = &messages;
        demo.loop = loop;
    }
    // Every call the scenes made is one both devices take.
    ~SceneRig() { EXPECT_EQ(rec.describeRefusals(), ""); }

    // Preloads and enters the intro at tick 0, so demo time is ticks / fps.
    void start(bool withPreload = true) {
        if (withPreload) preload(demo);
        demo.switchScene(10);
    }

    // Moves the clock on to `seconds` of demo time (never back).
    void moveTo(double seconds) {
        const int64_t tick = std::llround(seconds * fps);
        while (clock.frame() < tick)
            clock.advance();
    }

    // One frame at `seconds`, recorded on its own.
    void frameAt(double seconds) {
        moveTo(seconds);
        rec.clearCalls();
        demo.frame();
    }

    std::vector<const RecordedCall*> draws() const { return rec.draws(); }
};

inline uint32_t greyOf(D3DCOLOR c) {
    return c & 0xFF;
}

}  // namespace qm
