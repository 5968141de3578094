// The one kind of TGA image the program reads: 24 bits per pixel, run-length
// encoded, rows stored bottom to top. The header's other fields are not
// examined. Failures throw a message text naming the file.
#pragma once

#include <cstdint>

namespace qm {

constexpr uint32_t kMaxImageSize = 2048;

// The width and height at offsets 12 and 14.
void ReadTGASize(const char* name, uint16_t& width, uint16_t& height);

// Decodes into `destination`, width x height 16-bit pixels (low byte first),
// top row first. `width` and `height` are the sizes the caller allocated
// for; pixels the file does not supply stay black.
void LoadTGA(const char* name, uint8_t* destination, uint16_t width, uint16_t height,
             uint32_t redMask);

}  // namespace qm
