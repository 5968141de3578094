/*
 * Lays out a flexible vertex by adding up the sizes of the fields its flags name, in the order
 * they lie in memory; absent fields keep -1.
 */
#include "gl/gl_stream_vertex.h"

#include "d3d/d3d.h"

namespace qm {

FvfLayout::FvfLayout(uint32_t fvf) {
    uint32_t offset = 0;
    if (fvf & D3DFVF_XYZ) {
        position = int(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_NORMAL) {
        normal = int(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_RESERVED1) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        diffuse = int(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        specular = int(offset);
        offset += 4;
    }
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (uint32_t s = 0; s < sets; ++s) {
        // Sets past the second get no offset but still widen the stride: three add 24 bytes.
        if (s < 2) tex[s] = int(offset);
        offset += 8;
    }
    stride = offset;
}

}  // namespace qm
