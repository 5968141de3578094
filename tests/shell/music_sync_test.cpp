// Keeping the picture with the music: the heard position steps a device
// buffer at a time, and the sync reads where the sound is from the reading
// taken soonest after a step; what it asks for depends on how far off that
// is and on whether it has corrected anything since the last reset.
#include "shell/music_sync.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

// The device takes sound in steps of three frames' time, so every third
// reading falls on a step and the sync can tell the sound's place exactly.
constexpr double kFrame = 1.0 / 60;
constexpr double kBuffer = 3 * kFrame;

// The position a device output reports at wall time `now` when the sound
// it plays is at `heard(now)` = now + offset: the start of the last buffer
// it took, so up to a buffer behind.
double reported(double now, double offset) {
    const double heard = now + offset;
    return std::floor(heard / kBuffer + 1e-6) * kBuffer;
}

// Readings every 1/60 s for `seconds`, from wall time 100; the last one's
// correction.
MusicSync::Correction feed(MusicSync& sync, double offset, double picturePastMusic,
                           double seconds) {
    MusicSync::Correction c;
    for (int k = 0; k * kFrame < seconds; ++k) {
        const double now = 100 + k * kFrame;
        c = sync.update(now, reported(now, offset), now + offset + picturePastMusic);
    }
    return c;
}

TEST(MusicSync, WhatItAsksForHowFarOff) {
    struct Case {
        double picturePastMusic;  // seconds the picture is ahead of the sound
        bool seekMusic;
        double step;  // the correction of the picture's clock after settling
    } cases[] = {
        {0.0, false, 0.0},
        {0.004, false, -0.001},                           // a little ahead: nudged back, a quarter
        {-0.004, false, 0.001},                           // a little behind: nudged on
        {0.010, false, -MusicSync::kMostStep},            // at most kMostStep a frame
        {0.030, false, -(0.030 - MusicSync::kMostStep)},  // past 15 ms: at once but for that
        {0.5, true, 0.0},                                 // far off: the music is moved
        {-0.5, true, 0.0},
    };
    for (const Case& c : cases) {
        MusicSync sync;
        // Settled once at the exact place, then off by the case's amount
        // (the feeding goes on from wall time 100 again: the readings of
        // the first second are older than the window by then).
        feed(sync, 3.0, 0.0, 1.0);
        MusicSync::Correction got;
        for (int k = 0; k < 30; ++k) {
            const double now = 101 + k * kFrame;
            got = sync.update(now, reported(now, 3.0), now + 3.0 + c.picturePastMusic);
        }
        EXPECT_TRUE(got.known) << c.picturePastMusic;
        EXPECT_NEAR(got.error, -c.picturePastMusic, 1e-6) << c.picturePastMusic;
        EXPECT_EQ(got.seekMusic, c.seekMusic) << c.picturePastMusic;
        if (!c.seekMusic) {
            EXPECT_NEAR(got.pictureStep, c.step, 1e-6) << c.picturePastMusic;
        }
    }
}

TEST(MusicSync, NothingUntilTheWindowFillsThenTheFirstErrorAtOnce) {
    MusicSync sync;
    // Fewer readings than the window: nothing known.
    EXPECT_FALSE(feed(sync, 5.0, 0.008, MusicSync::kWindow * 0.5).known);
    // Once known, the first correction is the whole error (a seek or the
    // start just happened, where a jump is not seen); the next is a nudge.
    const MusicSync::Correction first = feed(sync, 5.0, 0.008, MusicSync::kWindow);
    ASSERT_TRUE(first.known);
    EXPECT_NEAR(first.pictureStep, first.error, 1e-12);
    const double later = 100 + MusicSync::kWindow + kFrame;
    const MusicSync::Correction next =
        sync.update(later, reported(later, 5.0), later + 5.0 + 0.008);
    EXPECT_LE(std::abs(next.pictureStep), MusicSync::kMostStep);
    sync.reset();
    EXPECT_FALSE(sync.update(later + kFrame, reported(later + kFrame, 5.0), later + 5.0).known);
}

}  // namespace
}  // namespace qm
