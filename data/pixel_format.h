// The display's two 16-bit pixel layouts, chosen by its red bit mask:
// 0xF800 is 5-6-5, anything else (0x7C00) is 5-5-5 with the top bit clear.
// Channels are truncated, never dithered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3d/pixel565.h"

namespace qm {

constexpr uint32_t kRedMask565 = 0xF800;
constexpr uint32_t kRedMask555 = 0x7C00;

inline uint16_t packPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t redMask) {
    if (redMask == kRedMask565) return pack565(r, g, b);
    return uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Stores a 16-bit pixel at `out`, low byte first.
inline void storePixel(uint8_t* out, uint16_t pixel) {
    out[0] = uint8_t(pixel & 0xFF);
    out[1] = uint8_t(pixel >> 8);
}

inline uint16_t loadPixel(const uint8_t* in) {
    return uint16_t(in[0] | (in[1] << 8));
}

// Turns `count` packed R, G, B triples into 16-bit pixels at the start of the
// same buffer. Each pixel is written behind the triple it came from, so the
// buffer serves as both.
void convert24To16(uint8_t* buffer, size_t count, uint32_t redMask);

}  // namespace qm
