#include "gl/gl_stream_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>

namespace qm::test {
namespace {

// The ranges the ring handed out whose frames are not released yet.
struct Taken {
    size_t at, bytes;
    uint64_t frame;  // 0: taken since the last mark
};

bool overlap(size_t a, size_t aBytes, size_t b, size_t bBytes) {
    return a < b + bBytes && b < a + aBytes;
}

// Frames of random batches, released a few frames late as a rasteriser
// finishes them: no range may overlap one still in use, and a ring whose
// frames are all released has room for a batch.
TEST(GlStreamRing, NeverHandsOutBytesStillInUse) {
    struct Case {
        size_t capacity;
        size_t largest;  // the largest batch
        int lag;         // frames in flight
    };
    const Case cases[] = {{4096, 700, 1}, {4096, 700, 3}, {1000, 333, 2}, {52 * 97, 52 * 40, 2}};
    for (const Case& c : cases) {
        GlStreamRing ring(c.capacity);
        std::mt19937 random(7);
        std::deque<Taken> inUse;
        uint64_t released = 0;
        for (uint64_t frame = 1; frame <= 400; ++frame) {
            const int batches = int(random() % 6);
            for (int b = 0; b < batches; ++b) {
                const size_t align = (random() % 2) ? 4 : 52;
                const size_t bytes = 1 + random() % c.largest;
                const std::optional<size_t> at = ring.take(bytes, align);
                if (!at) continue;
                EXPECT_EQ(*at % align, 0u);
                EXPECT_LE(*at + bytes, c.capacity);
                for (const Taken& t : inUse)
                    ASSERT_FALSE(overlap(*at, bytes, t.at, t.bytes))
                        << "capacity " << c.capacity << ", frame " << frame << ": [" << *at << ", +"
                        << bytes << ") over [" << t.at << ", +" << t.bytes << ") of frame "
                        << t.frame;
                inUse.push_back({*at, bytes, 0});
            }
            ring.mark(frame);
            for (Taken& t : inUse)
                if (t.frame == 0) t.frame = frame;
            if (frame > uint64_t(c.lag)) {
                released = frame - uint64_t(c.lag);
                ring.release(released);
                std::erase_if(inUse, [&](const Taken& t) { return t.frame <= released; });
            }
        }
        ring.release(released + uint64_t(c.lag));
        EXPECT_EQ(ring.inUse(), 0u);
        EXPECT_TRUE(ring.take(c.capacity, 4)) << "capacity " << c.capacity;
    }
}

// Each rule of the ring on a ten-byte store.
TEST(GlStreamRing, KeepsBytesUntilTheirFrameIsReleased) {
    GlStreamRing ring(10);
    EXPECT_EQ(ring.take(6, 1), 0u);
    ring.mark(1);
    EXPECT_FALSE(ring.take(5, 1)) << "four bytes are left, and the start is frame 1's";
    EXPECT_EQ(ring.take(2, 1), 6u);
    ring.release(1);
    EXPECT_EQ(ring.take(3, 1), 0u) << "does not fit at the end: starts the store again";
    EXPECT_FALSE(ring.take(4, 1)) << "would reach byte 6";
    EXPECT_EQ(ring.take(3, 1), 3u);
    ring.release(5);
    EXPECT_FALSE(ring.take(1, 1)) << "bytes not marked with a frame stay in use";
    ring.mark(2);
    ring.release(2);
    EXPECT_EQ(ring.inUse(), 0u);
    EXPECT_EQ(ring.take(10, 1), 0u) << "with nothing in use the whole store is free";
    ring.mark(3);
    ring.release(3);
    EXPECT_EQ(ring.take(3, 1), 0u);
    EXPECT_EQ(ring.take(3, 4), 4u) << "aligned";
    EXPECT_EQ(ring.take(2, 4), 8u);
    EXPECT_FALSE(ring.take(11, 1)) << "larger than the store";
    ring.reset(20);
    EXPECT_EQ(ring.take(11, 1), 0u) << "a new store has nothing in use";
}

// More frames in flight than the ring keeps marks for: the newest mark takes
// the later frames, whose bytes stay in use until the last is released.
TEST(GlStreamRing, FramesBeyondItsMarksAreKeptUntilTheLastOfThem) {
    GlStreamRing ring(100);
    for (uint64_t frame = 1; frame <= 12; ++frame) {
        ASSERT_TRUE(ring.take(5, 1));
        ring.mark(frame);
    }
    ring.release(7);
    EXPECT_EQ(ring.inUse(), 25u) << "frames 8 to 12";
    ring.release(11);
    EXPECT_EQ(ring.inUse(), 25u) << "frame 8's mark holds frames 8 to 12";
    ring.release(12);
    EXPECT_EQ(ring.inUse(), 0u);
}

}  // namespace
}  // namespace qm::test
