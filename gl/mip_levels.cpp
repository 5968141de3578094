/*
 * Works out how many halved copies a texture has and fills one from the copy above it. HalveRgba
 * takes its output size from MipSize, so both round sides alike.
 */
#include "gl/mip_levels.h"

#include <algorithm>

namespace qm {

int MipLevelCount(uint32_t width, uint32_t height) {
    int levels = 1;
    // The longer side decides: 5 x 2 goes 5, 2, 1 and has 3 levels.
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

uint32_t MipSize(uint32_t side, int level) {
    return std::max<uint32_t>(1, side >> level);
}

void HalveRgba(const uint8_t* above, uint32_t width, uint32_t height, uint8_t* below) {
    const uint32_t bw = MipSize(width, 1), bh = MipSize(height, 1);
    for (uint32_t y = 0; y < bh; ++y) {
        const uint32_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (uint32_t x = 0; x < bw; ++x) {
            const uint32_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const uint8_t* a = above + (size_t(y0) * width + x0) * 4;
            const uint8_t* b = above + (size_t(y0) * width + x1) * 4;
            const uint8_t* c = above + (size_t(y1) * width + x0) * 4;
            const uint8_t* d = above + (size_t(y1) * width + x1) * 4;
            uint8_t* out = below + (size_t(y) * bw + x) * 4;
            // Adding 2 rounds to nearest: a sum of 6 gives 2, where plain division gives 1.
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t((unsigned(a[k]) + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

}  // namespace qm
