#include "driver/catch_up_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "driver/demo.h"
#include "scenes/scene_table.h"

namespace qm {
namespace {

// While catching up, frame k is at k / fps seconds of demo time; after
// resume the demo time goes on from there at the real clock's pace, never
// going back.
TEST(CatchUpClock, FramesThenRealTimeFromWhereTheyLeft) {
    struct Case {
        int fps;
        int64_t frames;
    } cases[] = {{60, 0}, {60, 18000}, {60, 17821}, {30, 900}};
    for (const Case& c : cases) {
        CatchUpClock clock(c.fps);
        Demo demo(sceneTable(), clock);
        ASSERT_TRUE(demo.startClock());
        for (int64_t k = 0; k < c.frames; ++k)
            clock.advance();
        const double caughtUp = double(c.frames) / c.fps;
        EXPECT_NEAR(demo.elapsed(), caughtUp, 1e-9) << c.frames;
        EXPECT_TRUE(clock.catchingUp());
        clock.resume();
        EXPECT_FALSE(clock.catchingUp());
        const double atResume = demo.elapsed();
        EXPECT_GE(atResume, caughtUp - 1e-9);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double later = demo.elapsed();
        EXPECT_GE(later - caughtUp, 0.019) << c.frames;
        // Advancing after resume no longer moves the time by frames.
        clock.advance();
        EXPECT_LT(demo.elapsed() - later, 1.0 / c.fps);
    }
}

TEST(CatchUpClock, NoFramesPerSecondIsNoCounter) {
    CatchUpClock clock(0);
    Demo demo(sceneTable(), clock);
    EXPECT_FALSE(demo.startClock());
}

}  // namespace
}  // namespace qm
