/*
 * Packs triples in place, front to back: pixel 1 reads bytes 3-5, then writes 2-3.
 */
#include "data/pixel_format.h"

namespace qm {

void convert24To16(uint8_t* buffer, size_t count, uint32_t redMask) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* rgb = buffer + 3 * i;
        storePixel(buffer + 2 * i, packPixel(rgb[0], rgb[1], rgb[2], redMask));
    }
}

}  // namespace qm
