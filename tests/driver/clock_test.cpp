#include "driver/clock.h"

#include <gtest/gtest.h>

#include "driver/demo.h"
#include "scenes/scene_table.h"

namespace qm {
namespace {

struct ClockCase {
    int fps;
    int64_t startFrame;  // where the clock was (re)started
    int64_t frame;       // the frame being drawn
};

// Frame k of the virtual clock is at k / fps seconds, and the demo's elapsed
// time counts from the frame at which the clock was started.
TEST(VirtualClock, FrameKIsAtKOverFps) {
    const std::vector<ClockCase> cases = {
        {10, 0, 341},   {10, 0, 2970}, {30, 0, 8910},  {60, 0, 1},
        {60, 0, 26406}, {24, 0, 7128}, {60, 120, 180}, {10, 4401, 4742},
    };
    for (const ClockCase& c : cases) {
        VirtualClock clock(c.fps);
        Demo demo(sceneTable(), clock);
        while (clock.frame() < c.startFrame)
            clock.advance();
        ASSERT_TRUE(demo.startClock());
        while (clock.frame() < c.frame)
            clock.advance();
        const double expected = double(c.frame - c.startFrame) / c.fps;
        EXPECT_EQ(demo.elapsed(), expected) << c.fps << " fps, frame " << c.frame;
        EXPECT_EQ(clock.seconds(), double(c.frame) / c.fps);
    }
}

TEST(VirtualClock, WholeSecondsLandExactly) {
    // A hand-over at t >= 297 must happen at the frame of 297 s itself.
    for (int fps : {10, 24, 25, 30, 50, 60, 120}) {
        VirtualClock clock(fps);
        Demo demo(sceneTable(), clock);
        demo.startClock();
        for (int64_t k = 0; k < int64_t(297) * fps; ++k)
            clock.advance();
        EXPECT_GE(demo.elapsed(), 297.0) << fps;
        EXPECT_EQ(demo.elapsed(), 297.0) << fps;
    }
}

TEST(VirtualClock, NoCounterLeavesTheClockAlone) {
    VirtualClock clock(0);
    Demo demo(sceneTable(), clock);
    EXPECT_FALSE(demo.startClock());
    EXPECT_EQ(demo.secondsPerTick, 0.0);
    EXPECT_EQ(demo.elapsed(), 0.0);
}

TEST(RealClock, MovesForward) {
    RealClock clock;
    int64_t f = 0, a = 0, b = 0;
    ASSERT_TRUE(clock.frequency(f));
    EXPECT_GT(f, 0);
    clock.counter(a);
    clock.counter(b);
    EXPECT_GE(b, a);
}

}  // namespace
}  // namespace qm
