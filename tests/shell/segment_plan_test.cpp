// The cut of a run into segments for several renderer processes: the
// segments put end to end are exactly the frames one process would draw,
// each seam on a block edge of the timeline, whatever the run's start and
// the number of processes, so that the blocks encoded are the same.
#include "shell/segment_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/demo_seek.h"
#include "shell/ffmpeg_steps.h"

namespace qm {
namespace {

TEST(SegmentPlan, EndFrameIsTheFrameAfterTheLastOneDrawn) {
    struct Case {
        double to;
        int fps;
        int64_t end;
    };
    const Case cases[] = {
        {60, 60, 3601},       {12, 5, 61},       {1, 7, 8},        {0, 30, 1},
        {0.1, 3, 1},          {0.3, 10, 4},      {440, 60, 26401}, {1.0 / 3, 3, 2},
        {439.999, 60, 26400}, {2.5, 1000, 2501}, {0.999, 1, 1},    {445, 24, 10681},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to) + " s at " + std::to_string(c.fps) + " fps");
        EXPECT_EQ(endFrameFor(c.to, c.fps), c.end);
        // The last frame is not past the end, the next one is.
        EXPECT_LE(double(c.end - 1) / c.fps, std::max(c.to, 0.0));
        EXPECT_GT(double(c.end) / c.fps, c.to);
    }
}

TEST(SegmentPlan, SegmentsCoverTheRunExactlyWithSeamsOnBlockEdges) {
    for (int fps : {1, 5, 7, 24, 25, 30, 60, 144, 1000}) {
        const int64_t step = videoBlockFrames(fps);
        // A block lasts a whole number of microseconds.
        EXPECT_EQ(step * 1000000 % fps, 0);
        const int64_t least = 4 * fps;
        for (double from : {0.0, 100.0, 437.3}) {
            const int64_t first = firstFrameAt(from, fps);
            for (double to : {from + 1, from + 12.5, 440.0}) {
                if (to < from) continue;
                const int64_t end = endFrameFor(to, fps);
                for (unsigned slots : {1u, 2u, 3u, 5u, 15u, 16u}) {
                    SCOPED_TRACE(std::to_string(fps) + " fps, from " + std::to_string(from) +
                                 " to " + std::to_string(to) + ", " + std::to_string(slots) +
                                 " at once");
                    const std::vector<FrameRange> plan =
                        planSegments(first, end, slots, least, step);
                    ASSERT_FALSE(plan.empty());
                    EXPECT_EQ(plan.front().first, first);
                    EXPECT_EQ(plan.back().end, end);
                    if (slots == 1) {
                        EXPECT_EQ(plan.size(), 1u);
                    }
                    for (size_t i = 0; i < plan.size(); ++i) {
                        SCOPED_TRACE(i);
                        EXPECT_GT(plan[i].frames(), 0);
                        // No frame doubled or lost at a seam.
                        if (i > 0) {
                            EXPECT_EQ(plan[i].first, plan[i - 1].end);
                        }
                        if (i + 1 == plan.size()) continue;
                        EXPECT_GE(plan[i].frames(), least);
                        EXPECT_EQ(plan[i].end % step, 0);
                        // The first ones are small enough to leave the others work.
                        if (i < slots) {
                            EXPECT_LE(plan[i].frames(),
                                      std::max(least, (end - first) / (2 * int64_t(slots))) + step);
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(planSegments(10, 10, 4, 1).empty());
}

TEST(SegmentPlan, BlocksAreCutAtMultiplesOfTheirLength) {
    struct Case {
        FrameRange range;
        int64_t blockFrames;
        std::vector<FrameRange> blocks;
    };
    const Case cases[] = {
        {{0, 10}, 4, {{0, 4}, {4, 8}, {8, 10}}},
        {{5, 13}, 4, {{5, 8}, {8, 12}, {12, 13}}},
        {{8, 12}, 4, {{8, 12}}},
        {{9, 10}, 4, {{9, 10}}},
        {{7, 7}, 4, {}},
        {{1750, 1811}, 20, {{1750, 1760}, {1760, 1780}, {1780, 1800}, {1800, 1811}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.first) + ":" + std::to_string(c.range.end));
        EXPECT_EQ(blocksOf(c.range, c.blockFrames), c.blocks);
    }
}

TEST(SegmentPlan, ShapeFollowsTheCoresAndTheLength) {
    struct Case {
        unsigned cores;
        int64_t frames, least;
        unsigned processes;
    };
    const Case cases[] = {
        {1, 26401, 240, 1}, {15, 26401, 240, 15}, {16, 26401, 240, 16}, {5, 3601, 240, 5},
        {15, 61, 20, 3},    {15, 30, 20, 1},      {4, 2000, 240, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.frames) + " frames");
        const RunShape shape = chooseRunShape(c.cores, c.frames, c.least);
        EXPECT_EQ(shape.processes, c.processes);
        EXPECT_EQ(shape.threads > 0, c.processes > 1);
    }
}

}  // namespace
}  // namespace qm
