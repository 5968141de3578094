// Conversions between 8-bit colour channels and 16-bit 5-6-5 pixels, and the
// pixel formats of the 16-bit surfaces and z-buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "d3d/d3d.h"

namespace qm {

inline uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Widens with the high bits repeated into the low ones, so 0x1F reads 255.
inline void unpack565(uint16_t p, uint8_t& r, uint8_t& g, uint8_t& b) {
    const uint32_t r5 = (p >> 11) & 0x1F, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
    r = uint8_t((r5 << 3) | (r5 >> 2));
    g = uint8_t((g6 << 2) | (g6 >> 4));
    b = uint8_t((b5 << 3) | (b5 >> 2));
}

// One pixel widened as unpack565 does into an opaque RGBA8 texel: a 32-bit
// word whose bytes in memory are red, green, blue and 255 (on the
// little-endian machines the program runs on).
inline uint32_t rgba8Of565(uint32_t p) {
    const uint32_t r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
    const uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}

// Widens `count` pixels into texels. Blocks of eight with a fixed count let
// the compiler do each block in vector registers at the default
// optimisation level; the rest go one by one.
inline void expand565(const uint16_t* __restrict pixels, size_t count,
                      uint32_t* __restrict texels) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t j = 0; j < 8; ++j)
            texels[i + j] = rgba8Of565(pixels[i + j]);
    for (; i < count; ++i)
        texels[i] = rgba8Of565(pixels[i]);
}

inline uint16_t colorrefTo565(uint32_t colorref) {
    return pack565(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

inline uint32_t rgb565ToColorref(uint16_t p) {
    uint8_t r, g, b;
    unpack565(p, r, g, b);
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// The surfaces' pixel format: 16-bit RGB, red in the top five bits, green in
// the middle six, blue in the low five.
inline DDPIXELFORMAT pixelFormat565() {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = 0xF800;
    format.dwGBitMask = 0x07E0;
    format.dwBBitMask = 0x001F;
    return format;
}

// The z-buffer's format: 16 bits of depth.
inline DDPIXELFORMAT zBufferFormat16() {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_ZBUFFER;
    format.dwRGBBitCount = 16;
    return format;
}

}  // namespace qm
