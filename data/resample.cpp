/*
 * Walks the target pixels and copies the source pixel that 16.16 steps find for each, truncating
 * rather than averaging.
 */
#include "data/resample.h"

namespace qm {

GfxImage resampleNearest(const GfxImage& source, uint16_t width, uint16_t height) {
    GfxImage out;
    out.width = width;
    out.height = height;
    out.pixels = std::make_unique<uint8_t[]>(size_t(width) * height * 2);
    if (width == 0 || height == 0) return out;
    // Rounded down, so the last index stays inside the source: 3000 to 2048 columns gives a step
    // of 96000, and column 2047 reads source column 2998.
    const uint32_t stepX = (uint32_t(source.width) << 16) / width;
    const uint32_t stepY = (uint32_t(source.height) << 16) / height;
    uint32_t rowAt = 0;
    for (uint32_t y = 0; y < height; ++y, rowAt += stepY) {
        const uint8_t* sourceRow = source.pixels.get() + 2 * size_t(rowAt >> 16) * source.width;
        uint8_t* out16 = out.pixels.get() + 2 * size_t(y) * width;
        uint32_t columnAt = 0;
        for (uint32_t x = 0; x < width; ++x, columnAt += stepX) {
            const uint8_t* p = sourceRow + 2 * (columnAt >> 16);
            out16[2 * x] = p[0];
            out16[2 * x + 1] = p[1];
        }
    }
    return out;
}

}  // namespace qm
