// Nearest-neighbour resampling of 16-bit pixels in 16.16 fixed point, used to
// fit an image to the device's largest texture.
#pragma once

#include <cstdint>

#include "data/load_gfx.h"

namespace qm {

// The image at exactly width x height (the aspect ratio is not kept).
GfxImage resampleNearest(const GfxImage& source, uint16_t width, uint16_t height);

}  // namespace qm
