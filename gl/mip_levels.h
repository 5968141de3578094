// The smaller copies of a texture that minified draws sample: level l is
// max(1, size >> l) on each side, down to 1x1, and each of its texels is the
// rounded mean of the 2x2 texels at twice its place in the level above (a
// side of one texel counts it twice; an odd side's last texel is left out).
#pragma once

#include <cstdint>

namespace qm {

// Levels of a width x height texture, the full-size one included.
int MipLevelCount(uint32_t width, uint32_t height);
// One side of level `level`.
uint32_t MipSize(uint32_t side, int level);
// The level below RGBA8 pixels of width x height, MipSize(width, 1) x
// MipSize(height, 1) pixels into `below`.
void HalveRgba(const uint8_t* above, uint32_t width, uint32_t height, uint8_t* below);

}  // namespace qm
