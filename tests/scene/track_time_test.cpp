/*
 * Checks how a record index and a fraction are turned into a place on a track, and what is read
 * there. TrackTime::at settles on a record, the next one and the fraction kept between them; value
 * then blends position, roll and field of view in a straight line, and rotation blends
 * orientations. The tracks are built by hand so that results can be worked out on paper. The last
 * test ties this to playback, where the fraction is what makes each frame advance by the same
 * amount.
 */
#include "scene/track_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::test {
namespace {

// Record r of a straight track: x = 10 r, roll = r, field of view = 2 r.
Track straightTrack(uint32_t records) {
    Track track(records);
    for (uint32_t r = 0; r < records; ++r) {
        track[r].x = 10.0f * float(r);
        track[r].roll = float(r);
        track[r].fieldOfView = 2.0f * float(r);
    }
    return track;
}

TEST(TrackTime, ReadsBetweenARecordAndTheNextOnlyInsideTheTrack) {
    struct Case {
        uint32_t record, frameCount;
        float between;
        uint32_t read, next;
        float kept;
        const char* label;
    };
    // Where no blend is wanted, next equals record and the kept fraction is 0, so a reader never
    // needs a record past the end. A time just short of record 4 can round to a float fraction of
    // exactly 1, which has to count as record 4. The empty scene must stay at 0, as frameCount - 1
    // would wrap round to 4294967295.
    const Case cases[] = {
        {3, 10, 0.25f, 3, 4, 0.25f, "inside"},
        {3, 10, 0.0f, 3, 3, 0.0f, "on a record"},
        {9, 10, 0.5f, 9, 9, 0.0f, "the last record has no next"},
        {3, 10, 1.0f, 4, 4, 0.0f, "a whole step (66 t a hair short of 4) is the next record"},
        {8, 10, 1.0f, 9, 9, 0.0f, "a whole step onto the last record"},
        {3, 10, -0.1f, 3, 3, 0.0f, "before the record"},
        {3, 10, std::numeric_limits<float>::quiet_NaN(), 3, 3, 0.0f, "no number"},
        {0, 0, 0.5f, 0, 0, 0.0f, "an empty scene"},
    };
    for (const Case& c : cases) {
        const TrackTime t = TrackTime::at(c.record, c.frameCount, c.between);
        EXPECT_EQ(t.record, c.read) << c.label;
        EXPECT_EQ(t.next, c.next) << c.label;
        // Exact comparison is meant: a fraction inside the track is passed on unchanged, and a NaN
        // let through would equal nothing.
        EXPECT_EQ(t.between, c.kept) << c.label;
    }
}

TEST(TrackTime, PositionsRollAndFieldOfViewGoStraightBetweenRecords) {
    const Track track = straightTrack(8);
    struct Case {
        uint32_t record;
        float between;
        float x;
    };
    // Record 6 with a half gives 0.5 x 60 + 0.5 x 70 = 65. Record 7 is the last of the 8, so its
    // half is dropped and x stays 70.
    const Case cases[] = {{2, 0.0f, 20.0f}, {2, 0.25f, 22.5f}, {6, 0.5f, 65.0f}, {7, 0.5f, 70.0f}};
    for (const Case& c : cases) {
        const TrackRecord v = TrackTime::at(c.record, 8, c.between).value(track);
        EXPECT_FLOAT_EQ(v.x, c.x) << c.record << " + " << c.between;
        EXPECT_FLOAT_EQ(v.roll, c.x / 10) << c.record << " + " << c.between;
        EXPECT_FLOAT_EQ(v.fieldOfView, c.x / 5) << c.record << " + " << c.between;
    }
}

TEST(TrackTime, OrientationsBlendTheShorterWayAndKeepTheirLength) {
    // Sine and cosine of 45 degrees, the half angle that a quaternion stores for a quarter turn.
    const float h = std::sqrt(0.5f);
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f);  // a turn of 45 degrees
    struct Case {
        TrackRecord a, b;
        float between;
        TrackRecord expected;
        const char* label;
    };
    // A quaternion and its negative are the same turn, so the second case must give the first
    // one's result; blended without flipping the sign it would go the long way round. Halfway to
    // 90 degrees is 45, stored as the sine and cosine of 22.5. The cases of length 2 show that the
    // length is kept and not made 1.
    const Case cases[] = {
        {{0, 0, 0, 1}, {0, 0, h, h}, 0.5f, {0, 0, s, c}, "halfway to a quarter turn"},
        {{0, 0, 0, 1}, {0, 0, -h, -h}, 0.5f, {0, 0, s, c}, "the same turn with its signs flipped"},
        {{0, 0, 0, 2}, {0, 0, 0, 2}, 0.0f, {0, 0, 0, 2}, "on a record it is read as stored"},
        {{0, 0, 0, 2}, {0, 0, 2 * h, 2 * h}, 0.5f, {0, 0, 2 * s, 2 * c}, "a length of 2 stays"},
    };
    for (const Case& k : cases) {
        const Track track = {k.a, k.b};
        const TrackRecord q = TrackTime::at(0, 2, k.between).rotation(track);
        EXPECT_NEAR(q.x, k.expected.x, 1e-6) << k.label;
        EXPECT_NEAR(q.y, k.expected.y, 1e-6) << k.label;
        EXPECT_NEAR(q.z, k.expected.z, 1e-5) << k.label;
        EXPECT_NEAR(q.w, k.expected.w, 1e-5) << k.label;
    }
}

// The scenes read record trunc(66 t) of a straight track, between it and
// the next by the fraction of 66 t. At 60 and 144 frames a second whole
// records advance by 1 or 2 (by 0 or 1): a judder. Read between them, every
// frame advances by the same 66 / fps records.
TEST(TrackTime, FramesAtAnyRateAdvanceEvenlyBetweenRecords) {
    // Long enough for the slowest rate: frame 499 at 50 a second reads 66 x 9.98 = 658.68, so
    // neither that record nor its next is the last one and no fraction is dropped.
    const Track track = straightTrack(700);
    for (const double fps : {60.0, 144.0, 50.0}) {
        double smallest = 1e9, largest = 0, wholeLargest = 0;
        float last = 0, wholeLast = 0;
        for (int frame = 0; frame < 500; ++frame) {
            const double at = 66 * (frame / fps);
            const double record = std::trunc(at);
            // The fraction is taken in double and only then narrowed, which keeps it accurate at
            // high record numbers.
            const float x = TrackTime::at(uint32_t(record), 700, float(at - record)).value(track).x;
            const float whole = TrackTime::at(uint32_t(record), 700).value(track).x;
            if (frame > 0) {
                smallest = std::min(smallest, double(x - last));
                largest = std::max(largest, double(x - last));
                wholeLargest = std::max(wholeLargest, double(whole - wholeLast));
            }
            last = x;
            wholeLast = whole;
        }
        // One record is 10 units of x, so an even advance is 11 units a frame at 60 frames a
        // second and 13.2 at 50. The 1 percent margin takes up float rounding.
        const double step = 10 * 66 / fps;
        EXPECT_NEAR(smallest, step, step * 0.01) << fps;
        EXPECT_NEAR(largest, step, step * 0.01) << fps;
        // Read without a fraction, the largest jump is a whole number of records: 66 / 60 = 1.1
        // rounds up to 2, so 20 units, and 66 / 144 rounds up to 1, so 10.
        EXPECT_EQ(wholeLargest, 10 * std::ceil(66 / fps)) << fps;
    }
}

}  // namespace
}  // namespace qm::test
