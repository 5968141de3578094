// The one vertex layout every draw is converted to before it joins a batch:
// whatever the flexible format, the shaders read the same attributes, and a
// format that lacks a field gets the fixed-function default for it.
#pragma once

#include <cstdint>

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
    void convert(const uint8_t* source, GlStreamVertex& out) const;
};

}  // namespace qm
