// The description of a surface of a size and kind, as the tests create them.
#pragma once

#include <cstdint>

#include "d3d/d3d.h"

namespace qm {

inline DDSURFACEDESC2 surfaceDesc(uint32_t width, uint32_t height,
                                  uint32_t caps = DDSCAPS_TEXTURE) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

}  // namespace qm
