#include "gl/gl_batch.h"

#include "gl/gl_surface.h"

namespace qm {

GlBatch::GlBatch() {
    vertices.reserve(65536);
    indices.reserve(98304);
}

void GlBatch::clear() {
    vertices.clear();
    indices.clear();
    arrays[0] = arrays[1] = nullptr;
    hasNull[0] = hasNull[1] = false;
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

bool GlBatch::append(D3DPRIMITIVETYPE type, const FvfLayout& layout, const uint8_t* src,
                     uint32_t vertexCount, const uint16_t* list, uint32_t listCount,
                     TextureSlot slot0, TextureSlot slot1) {
    const uint32_t count = list ? listCount : vertexCount;
    if (list)
        for (uint32_t i = 0; i < listCount; ++i)
            if (list[i] >= vertexCount) return false;
    const uint32_t base = uint32_t(vertices.size());
    const size_t first = vertices.size();
    vertices.resize(first + vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        GlStreamVertex& v = vertices[first + i];
        layout.convert(src + size_t(i) * layout.stride, v);
        v.slot0 = slot0;
        v.slot1 = slot1;
    }
    auto at = [&](uint32_t i) { return base + (list ? list[i] : i); };
    switch (type) {
        case D3DPT_POINTLIST:
            for (uint32_t i = 0; i < count; ++i)
                indices.push_back(at(i));
            break;
        case D3DPT_LINELIST:
            for (uint32_t i = 0; i + 1 < count; i += 2) {
                indices.push_back(at(i));
                indices.push_back(at(i + 1));
            }
            break;
        case D3DPT_LINESTRIP:
            for (uint32_t i = 0; i + 1 < count; ++i) {
                indices.push_back(at(i));
                indices.push_back(at(i + 1));
            }
            break;
        case D3DPT_TRIANGLELIST:
            for (uint32_t i = 0; i + 2 < count; i += 3) {
                indices.push_back(at(i));
                indices.push_back(at(i + 1));
                indices.push_back(at(i + 2));
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            // Every other triangle is turned round so that all keep the
            // winding of the first; each starts with its own first vertex.
            for (uint32_t i = 0; i + 2 < count; ++i) {
                indices.push_back(at(i));
                indices.push_back(at(i & 1 ? i + 2 : i + 1));
                indices.push_back(at(i & 1 ? i + 1 : i + 2));
            }
            break;
        case D3DPT_TRIANGLEFAN:
            for (uint32_t i = 1; i + 1 < count; ++i) {
                indices.push_back(at(i));
                indices.push_back(at(i + 1));
                indices.push_back(at(0));
            }
            break;
    }
    return true;
}

}  // namespace qm
