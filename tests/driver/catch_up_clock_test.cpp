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

// The live player's moves: a pause holds the time, resume goes on from
// it; a seek catches up again from where the clock stands and steps by any
// amount; a step while running moves the time at once.
TEST(CatchUpClock, PausesStepsAndGoesOnFromWhereItStands) {
    CatchUpClock clock(60);
    Demo demo(sceneTable(), clock);
    ASSERT_TRUE(demo.startClock());
    clock.resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clock.pause();
    EXPECT_TRUE(clock.paused());
    const double held = demo.elapsed();
    EXPECT_GE(held, 0.009);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(demo.elapsed(), held);
    clock.step(-0.25);  // a correction while paused moves the held time
    EXPECT_NEAR(demo.elapsed(), held - 0.25, 1e-9);

    clock.catchUp();
    EXPECT_TRUE(clock.catchingUp());
    clock.step(12.5);
    clock.advance();
    EXPECT_NEAR(demo.elapsed(), held - 0.25 + 12.5 + 1.0 / 60, 1e-9);
    const double caughtUp = demo.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(demo.elapsed(), caughtUp);

    clock.resume();
    clock.step(0.002);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(demo.elapsed() - caughtUp, 0.021);
    EXPECT_LT(demo.elapsed() - caughtUp, 1.0);
}

TEST(CatchUpClock, NoFramesPerSecondIsNoCounter) {
    CatchUpClock clock(0);
    Demo demo(sceneTable(), clock);
    EXPECT_FALSE(demo.startClock());
}

}  // namespace
}  // namespace qm
