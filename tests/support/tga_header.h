// The 18-byte header of a TGA file as the image loader reads it: width,
// height, depth and descriptor at offsets 12 to 17, and the image type that
// such files give (the decoder does not look at it).
#pragma once

#include <cstdint>
#include <vector>

namespace qm::test {

inline std::vector<uint8_t> tgaHeader(int width, int height, int depth = 24, int descriptor = 0) {
    std::vector<uint8_t> h(18, 0);
    h[2] = 10;  // run-length true colour
    h[12] = uint8_t(width & 0xFF);
    h[13] = uint8_t(width >> 8);
    h[14] = uint8_t(height & 0xFF);
    h[15] = uint8_t(height >> 8);
    h[16] = uint8_t(depth);
    h[17] = uint8_t(descriptor);
    return h;
}

}  // namespace qm::test
