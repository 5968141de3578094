#include "d3d/pixel565.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qm {
namespace {

// Texture uploads widen whole images with expand565; sampling must see the
// same channels as every other reader of a 5-6-5 pixel (unpack565). All
// 65536 values, and a count that leaves a tail after the blocks of eight.
TEST(Expand565, EveryPixelWidensAsUnpackDoes) {
    std::vector<uint16_t> pixels(65536 + 5);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint16_t(i * 40503u);  // odd multiplier: every value once per 65536
    std::vector<uint32_t> texels(pixels.size(), 0);
    expand565(pixels.data(), pixels.size(), texels.data());
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint8_t r, g, b;
        unpack565(pixels[i], r, g, b);
        uint8_t bytes[4];
        std::memcpy(bytes, &texels[i], 4);
        ASSERT_EQ(bytes[0], r) << "pixel " << i;
        ASSERT_EQ(bytes[1], g) << "pixel " << i;
        ASSERT_EQ(bytes[2], b) << "pixel " << i;
        ASSERT_EQ(bytes[3], 255) << "pixel " << i;
    }
}

}  // namespace
}  // namespace qm
