// Consecutive draws that share one GlDrawState, gathered into one indexed
// triangle (or line, or point) list. Each stage may use any number of
// textures of one array texture in a batch: every vertex carries the layer
// of its texture. The order of the draws is kept inside the list,
// so blending comes out as if each had been drawn on its own.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/d3d.h"
#include "gl/gl_draw_state.h"
#include "gl/gl_stream_vertex.h"

namespace qm {

class GlSurface;
class GlTextureArray;

class GlBatch {
  public:
    static constexpr uint16_t kNoTexture = 0xFFFF;

    GlBatch();

    bool empty() const { return indices.empty(); }
    void clear();
    // The layer of a texture in a stage; -1 when the batch already samples
    // another array on that stage. A null texture gets kNoTexture.
    int slotFor(uint32_t stage, const GlSurface* texture);
    bool uses(const GlSurface* texture) const;
    // The texture mode a stage needs for what the batch holds.
    GlTextureMode textureMode(uint32_t stage) const;

    // Appends converted vertices and the list indices for a primitive.
    // `indices` null means 0..count-1. Returns false for a bad index.
    bool append(D3DPRIMITIVETYPE type, const FvfLayout& layout, const uint8_t* vertices,
                uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint8_t slot0,
                uint8_t slot1);

    GlDrawState state;
    std::vector<GlStreamVertex> vertices;
    std::vector<uint32_t> indices;
    GlTextureArray* arrays[2] = {nullptr, nullptr};
    bool hasNull[2] = {false, false};
};

}  // namespace qm
