// The one vertex layout every draw is converted to before it joins a batch:
// whatever the flexible format, the shaders read the same attributes, and a
// format that lacks a field gets the fixed-function default for it.
#pragma once

#include <cstdint>
#include <cstring>

#include "gl/gl_texture_slot.h"

namespace qm {

struct GlStreamVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;   // 0xAARRGGBB
    uint32_t specular;  // 0xAARRGGBB
    float u0, v0, u1, v1;
    TextureSlot slot0, slot1;  // each stage's texture
};
static_assert(sizeof(GlStreamVertex) == 52);

// Where the fields of a flexible vertex format sit (-1: absent).
struct FvfLayout {
    uint32_t stride = 0;
    int position = -1, normal = -1, diffuse = -1, specular = -1;
    int tex[2] = {-1, -1};

    explicit FvfLayout(uint32_t fvf);
    // Writes one converted vertex (texture slots left to the caller).
    void convert(const uint8_t* source, GlStreamVertex& out) const {
        float p[3] = {0, 0, 0}, n[3] = {0, 0, 0}, t0[2] = {0, 0}, t1[2] = {0, 0};
        if (position >= 0) std::memcpy(p, source + position, 12);
        if (normal >= 0) std::memcpy(n, source + normal, 12);
        if (tex[0] >= 0) std::memcpy(t0, source + tex[0], 8);
        if (tex[1] >= 0) std::memcpy(t1, source + tex[1], 8);
        out.x = p[0];
        out.y = p[1];
        out.z = p[2];
        out.nx = n[0];
        out.ny = n[1];
        out.nz = n[2];
        // A format without colours draws white with no highlight.
        out.diffuse = 0xFFFFFFFFu;
        out.specular = 0;
        if (diffuse >= 0) std::memcpy(&out.diffuse, source + diffuse, 4);
        if (specular >= 0) std::memcpy(&out.specular, source + specular, 4);
        out.u0 = t0[0];
        out.v0 = t0[1];
        out.u1 = t1[0];
        out.v1 = t1[1];
    }
};

}  // namespace qm
