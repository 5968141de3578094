/*
 * Checks the sizes and the contents of mip levels on plain numbers and byte arrays, with no
 * device. The first test ties the level count to the sizes of the last two levels, and the second
 * gives HalveRgba small pictures whose means can be worked out by hand.
 */
#include "gl/mip_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::test {
namespace {

TEST(MipLevels, EachLevelHalvesDownToOneTexel) {
    struct Case {
        uint32_t width, height;
        int levels;
        uint32_t lastWidth, lastHeight;  // of the level before the 1x1 one
    };
    const Case cases[] = {
        {256, 256, 9, 2, 2}, {256, 64, 9, 2, 1}, {640, 480, 10, 2, 1},
        {3, 1, 2, 3, 1},     {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
        // Levels count from 0, so the 1x1 level is levels - 1 and the one before it levels - 2:
        // for 640x480 that is level 8, 2x1. A 1x1 picture has nothing before its only level, so
        // level 0 stands in.
        const int before = c.levels >= 2 ? c.levels - 2 : 0;
        EXPECT_EQ(MipSize(c.width, before), c.lastWidth) << c.width << "x" << c.height;
        EXPECT_EQ(MipSize(c.height, before), c.lastHeight) << c.width << "x" << c.height;
        EXPECT_EQ(MipSize(c.width, c.levels - 1) * MipSize(c.height, c.levels - 1), 1u);
    }
}

TEST(MipLevels, ATexelBelowIsTheRoundedMeanOfItsFourAbove) {
    struct Case {
        uint32_t width, height;
        std::vector<uint8_t> above;
        std::vector<uint8_t> below;
        const char* label;
    };
    const Case cases[] = {
        {2,
         2,
         {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255},
         {128, 128, 128, 255},
         "a checkerboard becomes grey (510 / 4 rounds up)"},
        {2, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, "1 / 4 rounds down"},
        {1, 2, {10, 20, 30, 40, 30, 40, 50, 60}, {20, 30, 40, 50}, "a side of one counts twice"},
        {3,
         1,
         {0, 0, 0, 0, 100, 100, 100, 100, 255, 255, 255, 255},
         {50, 50, 50, 50},
         "an odd side's last texel is left out"},
    };
    for (const Case& c : cases) {
        // No expected byte is 7, so a byte HalveRgba leaves unwritten fails the comparison.
        std::vector<uint8_t> below(c.below.size(), 7);
        HalveRgba(c.above.data(), c.width, c.height, below.data());
        EXPECT_EQ(below, c.below) << c.label;
    }
}

}  // namespace
}  // namespace qm::test
