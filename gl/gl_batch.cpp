/*
 * Turns draws of different primitive types into one growing list of vertices and 32-bit indices.
 * For each draw the caller asks slotFor for a slot in each stage it samples, which ties that stage
 * to one array texture, then hands the slots to append, which stamps them on the converted
 * vertices. When slotFor returns nothing, the batch has to be drawn and cleared before that draw
 * can join.
 */
#include "gl/gl_batch.h"

#include "gl/gl_surface.h"

namespace qm {

GlBatch::GlBatch() {
    vertices.reserve(65536);
    indices.reserve(98304);
}

// The vectors keep their storage, so later batches refill it without allocating until they outgrow
// it. state and signature are left alone; the caller writes them when it starts a batch.
void GlBatch::clear() {
    vertices.clear();
    indices.clear();
    arrays[0] = arrays[1] = nullptr;
    hasNull[0] = hasNull[1] = false;
    hasSpecular = false;
}

std::optional<TextureSlot> GlBatch::slotFor(uint32_t stage, const GlSurface* texture) {
    if (!texture || !texture->array()) {
        hasNull[stage] = true;
        return TextureSlot::None;
    }
    if (!arrays[stage]) arrays[stage] = texture->array();
    if (arrays[stage] != texture->array()) return std::nullopt;
    return textureSlot(texture->layer());
}

bool GlBatch::uses(const GlSurface* texture) const {
    return texture->array() && (arrays[0] == texture->array() || arrays[1] == texture->array());
}

GlTextureMode GlBatch::textureMode(uint32_t stage) const {
    return arrays[stage] ? GlTextureMode::Array : GlTextureMode::None;
}

namespace {

// How many list indices a primitive of `count` vertices makes.
size_t listIndexCount(D3DPRIMITIVETYPE type, uint32_t count) {
    // Leftover vertices are dropped: 5 give 4 line-list or 3 triangle-list indices. The strip and
    // fan cases test count before subtracting, as it is unsigned and would wrap.
    switch (type) {
        case D3DPT_POINTLIST:
            return count;
        case D3DPT_LINELIST:
            return count / 2 * 2;
        case D3DPT_LINESTRIP:
            return count < 2 ? 0 : size_t(count - 1) * 2;
        case D3DPT_TRIANGLELIST:
            return count / 3 * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return count < 3 ? 0 : size_t(count - 2) * 3;
    }
    return 0;
}

}  // namespace

bool GlBatch::append(D3DPRIMITIVETYPE type, const FvfLayout& layout, const uint8_t* src,
                     uint32_t vertexCount, const uint16_t* list, uint32_t listCount,
                     TextureSlot slot0, TextureSlot slot1) {
    const uint32_t count = list ? listCount : vertexCount;
    // Checked before anything grows, so a refused draw leaves both lists as they were.
    if (list)
        for (uint32_t i = 0; i < listCount; ++i)
            if (list[i] >= vertexCount) return false;
    const uint32_t base = uint32_t(vertices.size());
    vertices.resize(base + vertexCount);
    GlStreamVertex* v = vertices.data() + base;
    uint32_t specular = 0;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        layout.convert(src + size_t(i) * layout.stride, v[i]);
        v[i].slot0 = slot0;
        v[i].slot1 = slot1;
        specular |= v[i].specular;
    }
    hasSpecular |= (specular & 0x00FFFFFFu) != 0;
    const size_t first = indices.size();
    // The allocator leaves the new entries unset, so the loops below must write exactly this many:
    // a strip of 5 gets 9, from three triangles.
    indices.resize(first + listIndexCount(type, count));
    uint32_t* out = indices.data() + first;
    auto at = [&](uint32_t i) { return base + (list ? list[i] : i); };
    switch (type) {
        case D3DPT_POINTLIST:
            for (uint32_t i = 0; i < count; ++i)
                *out++ = at(i);
            break;
        case D3DPT_LINELIST:
            for (uint32_t i = 0; i + 1 < count; i += 2) {
                *out++ = at(i);
                *out++ = at(i + 1);
            }
            break;
        case D3DPT_LINESTRIP:
            for (uint32_t i = 0; i + 1 < count; ++i) {
                *out++ = at(i);
                *out++ = at(i + 1);
            }
            break;
        case D3DPT_TRIANGLELIST:
            for (uint32_t i = 0; i + 2 < count; i += 3) {
                *out++ = at(i);
                *out++ = at(i + 1);
                *out++ = at(i + 2);
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            // Every other triangle is turned round so that all keep the
            // winding of the first; each starts with its own first vertex.
            for (uint32_t i = 0; i + 2 < count; ++i) {
                *out++ = at(i);
                *out++ = at(i & 1 ? i + 2 : i + 1);
                *out++ = at(i & 1 ? i + 1 : i + 2);
            }
            break;
        case D3DPT_TRIANGLEFAN:
            // The shared vertex comes last: (1, 2, 0) winds as (0, 1, 2) does, but starts with the
            // triangle's own vertex.
            for (uint32_t i = 1; i + 1 < count; ++i) {
                *out++ = at(i);
                *out++ = at(i + 1);
                *out++ = at(0);
            }
            break;
    }
    return true;
}

}  // namespace qm
