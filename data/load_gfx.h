// Turns an image path into 16-bit pixels in the display's layout (chosen by
// its red mask, see pixel_format.h), top row first, rows packed. Only the
// part of the path after its last backslash is opened, so directories in a
// path are ignored. The extension must be JPG, jpg, TGA or tga. Throws a
// message text on failure.
#pragma once

#include <cstdint>
#include <memory>

namespace qm {

struct GfxImage {
    uint16_t width = 0;
    uint16_t height = 0;
    // At least width x height x 2 bytes: the 16-bit pixels, low byte first.
    std::unique_ptr<uint8_t[]> pixels;

    uint16_t pixel(uint32_t x, uint32_t y) const {
        const uint8_t* p = pixels.get() + 2 * (size_t(y) * width + x);
        return uint16_t(p[0] | (p[1] << 8));
    }
};

GfxImage LoadGFX(const char* path, uint32_t redMask);

}  // namespace qm
