#include "d3d/picture_fit.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct FitCase {
    int frameWidth, frameHeight;
    PictureFit fit;
    PictureRect expected;
};

// Wide and tall frames, 4:3 sides that round up and down, an odd margin,
// a 4:3 frame that is its own picture, and --stretch taking any frame whole.
constexpr FitCase kCases[] = {
    {640, 480, PictureFit::Keep4x3, {0, 0, 640, 480}},
    {1920, 1080, PictureFit::Keep4x3, {240, 0, 1440, 1080}},
    {1366, 768, PictureFit::Keep4x3, {171, 0, 1024, 768}},
    {1280, 720, PictureFit::Keep4x3, {160, 0, 960, 720}},
    {1280, 1024, PictureFit::Keep4x3, {0, 32, 1280, 960}},
    {100, 100, PictureFit::Keep4x3, {0, 12, 100, 75}},
    {101, 76, PictureFit::Keep4x3, {0, 0, 101, 76}},  // 75.75 high rounds up
    {30, 10, PictureFit::Keep4x3, {8, 0, 13, 10}},    // 13.33 rounds down
    {30, 11, PictureFit::Keep4x3, {7, 0, 15, 11}},    // 14.67 rounds up
    {10, 30, PictureFit::Keep4x3, {0, 11, 10, 8}},    // 7.5 rounds up
    {1, 1, PictureFit::Keep4x3, {0, 0, 1, 1}},
    {1920, 1080, PictureFit::Stretch, {0, 0, 1920, 1080}},
    {480, 640, PictureFit::Stretch, {0, 0, 480, 640}},
};

TEST(PlacePicture, LargestCentred4x3RectangleOrTheWholeFrame) {
    for (const FitCase& c : kCases) {
        const PictureRect r = placePicture(c.frameWidth, c.frameHeight, c.fit);
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

}  // namespace
}  // namespace qm
