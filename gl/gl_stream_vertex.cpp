#include "gl/gl_stream_vertex.h"

#include <cstring>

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
        if (s < 2) tex[s] = int(offset);
        offset += 8;
    }
    stride = offset;
}

void FvfLayout::convert(const uint8_t* src, GlStreamVertex& out) const {
    float p[3] = {0, 0, 0}, n[3] = {0, 0, 0}, t0[2] = {0, 0}, t1[2] = {0, 0};
    if (position >= 0) std::memcpy(p, src + position, 12);
    if (normal >= 0) std::memcpy(n, src + normal, 12);
    if (tex[0] >= 0) std::memcpy(t0, src + tex[0], 8);
    if (tex[1] >= 0) std::memcpy(t1, src + tex[1], 8);
    out.x = p[0];
    out.y = p[1];
    out.z = p[2];
    out.nx = n[0];
    out.ny = n[1];
    out.nz = n[2];
    // A format without colours draws white with no highlight.
    out.diffuse = 0xFFFFFFFFu;
    out.specular = 0;
    if (diffuse >= 0) std::memcpy(&out.diffuse, src + diffuse, 4);
    if (specular >= 0) std::memcpy(&out.specular, src + specular, 4);
    out.u0 = t0[0];
    out.v0 = t0[1];
    out.u1 = t1[0];
    out.v1 = t1[1];
}

}  // namespace qm
