// The raw pixel value a GDI colour has in a surface's format: the colour is
// drawn into the top-left pixel through the surface's device context, read
// back through a lock, and the pixel is put back as it was.
#pragma once

#include <cstdint>

#include "d3d/device3d.h"

namespace qm {

// CLR_INVALID takes the top-left pixel as it is. 0xFFFFFFFF when the
// surface cannot be locked.
uint32_t matchColour(DirectDrawSurface& surface, COLORREF colour);

}  // namespace qm
