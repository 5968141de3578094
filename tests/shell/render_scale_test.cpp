#include "shell/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

TEST(RenderScale, SizesGoDownByTenthsOfASideToNoFewerPixelsThan640x480) {
    struct Case {
        int width, height;
        std::vector<DrawnSize> sizes;
    };
    const std::vector<Case> cases = {
        {640, 480, {{640, 480}}},
        {320, 240, {{320, 240}}},
        // The last step is the floor itself, each side rounded up.
        // A last step within 5 % of the floor is the smallest.
        {800, 600, {{800, 600}, {720, 540}, {648, 486}}},
        {1440,
         1080,
         {{1440, 1080},
          {1296, 972},
          {1166, 875},
          {1050, 787},
          {945, 709},
          {850, 638},
          {765, 574},
          {689, 517},
          {640, 480}}},
    };
    for (const Case& c : cases) {
        const RenderScaleChooser chooser(c.width, c.height, 16);
        EXPECT_EQ(chooser.sizes(), c.sizes) << c.width << "x" << c.height;
        EXPECT_EQ(chooser.size(), (DrawnSize{c.width, c.height}));
    }
    // A stretched 1080p picture: its floor keeps its own shape.
    const RenderScaleChooser wide(1920, 1080, 16);
    EXPECT_GE(wide.sizes().back().pixels(), 640 * 480);
    EXPECT_LE(wide.sizes().back().pixels(), 640 * 480 * 105 / 100);
}

// Frame times fed in turn, and the size after each run of them.
struct Step {
    int frames;
    double ms;
    bool switched;
    DrawnSize after;
};

void feed(RenderScaleChooser& chooser, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        for (int f = 0; f < steps[i].frames; ++f)
            chooser.frameDone(steps[i].ms, steps[i].switched);
        EXPECT_EQ(chooser.size(), steps[i].after) << "after step " << i;
    }
}

TEST(RenderScale, AutoFollowsTheFrameTimesWithHysteresis) {
    const DrawnSize full{1440, 1080}, step1{1296, 972}, step2{1166, 875}, least{640, 480};
    // Late frames go to where they would take 3/4 of the budget, so a
    // frame just late goes two steps down (0.75 * 16 / 17 of the pixels).
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"frames in time keep the full size", {{600, 15.9, false, full}}},
        {"one frame a little late is let pass",
         {{1, 17, false, full}, {2, 10, false, full}, {1, 17, false, full}}},
        {"two of three late go down", {{1, 17, false, full}, {1, 17, false, step2}}},
        {"scene switches count for nothing", {{5, 90, true, full}}},
        // 0.75 * 16 / 25 = 0.48 of the pixels: the first size at or under it.
        {"a frame over half as late again goes straight to a fitting size",
         {{1, 25, false, {945, 709}}}},
        {"never below 640x480", {{1, 400, false, least}, {10, 400, false, least}}},
        // A step up would take 10 * 1.23 = 12.3 ms, under 0.8 * 16.
        {"a calm second goes a step back up",
         {{2, 17, false, step2}, {59, 10, false, step2}, {1, 10, false, step1}}},
        // 11 * 1.23 = 13.6 ms a step up: over 0.8 * 16, so it stays.
        {"frames that would be late a step up stay",
         {{2, 17, false, step2}, {600, 11, false, step2}}},
        {"one frame that would not be calm starts the wait again",
         {{2, 17, false, step2},
          {40, 10, false, step2},
          {1, 12, false, step2},
          {59, 10, false, step2},
          {1, 10, false, step1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleChooser chooser(1440, 1080, 16);
        feed(chooser, c.steps);
    }
}

TEST(RenderScale, ASizeLeftSoonAfterGoingUpWaitsLongerNextTime) {
    RenderScaleChooser chooser(1440, 1080, 16);
    const DrawnSize step1{1296, 972}, step2{1166, 875}, step3{1050, 787};
    feed(chooser, {{2, 17, false, step2}, {60, 10, false, step1}, {2, 17, false, step3}});
    EXPECT_EQ(chooser.upWaitFrames(), 2 * RenderScaleChooser::kUpWaitFrames);
    feed(chooser, {{60, 10, false, step3}, {60, 10, false, step2}, {2, 17, false, {945, 709}}});
    EXPECT_EQ(chooser.upWaitFrames(), 4 * RenderScaleChooser::kUpWaitFrames);
    // Kept for long, then left: the wait is the first one again.
    feed(chooser, {{240, 10, false, {1050, 787}},
                   {1000, 12, false, {1050, 787}},
                   {2, 17, false, {850, 638}}});
    EXPECT_EQ(chooser.upWaitFrames(), RenderScaleChooser::kUpWaitFrames);
}

TEST(RenderScale, ScaledSizesRoundAndStayAPixelAtLeast) {
    EXPECT_EQ(scaledSize(1440, 1080, 0.5), (DrawnSize{720, 540}));
    EXPECT_EQ(scaledSize(641, 481, 0.5), (DrawnSize{321, 241}));
    EXPECT_EQ(scaledSize(2, 2, 0.25), (DrawnSize{1, 1}));
}

}  // namespace
}  // namespace qm
