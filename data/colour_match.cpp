#include "data/colour_match.h"

#include <cstring>

namespace qm {

uint32_t matchColour(DirectDrawSurface& surface, COLORREF colour) {
    COLORREF saved = 0;
    if (colour != CLR_INVALID && surface.GetDC() == DD_OK) {
        saved = surface.GetPixel(0, 0);
        surface.SetPixel(0, 0, colour);
        surface.ReleaseDC();
    }

    uint32_t value = 0xFFFFFFFFu;
    DDSURFACEDESC2 desc{};
    desc.dwSize = 124;
    HRESULT result;
    while ((result = surface.Lock(desc, 0)) == DDERR_WASSTILLDRAWING) {
    }
    if (result == DD_OK) {
        if (desc.lpSurface) {
            // Only the bytes of one pixel are read, so a one-pixel surface is
            // not read past its end; on a little-endian word that is the
            // first word masked to the pixel's bits.
            const uint32_t bits = desc.ddpfPixelFormat.dwRGBBitCount;
            const size_t bytes = bits && bits < 32 ? (bits + 7) / 8 : 4;
            uint8_t first[4] = {0, 0, 0, 0};
            std::memcpy(first, desc.lpSurface, bytes);
            value = uint32_t(first[0]) | uint32_t(first[1]) << 8 | uint32_t(first[2]) << 16 |
                    uint32_t(first[3]) << 24;
            if (bits && bits < 32) value &= (1u << bits) - 1;
        }
        surface.Unlock();
    }

    if (colour != CLR_INVALID && surface.GetDC() == DD_OK) {
        surface.SetPixel(0, 0, saved);
        surface.ReleaseDC();
    }
    return value;
}

}  // namespace qm
