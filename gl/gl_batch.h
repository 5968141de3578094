// Consecutive draws that share one GlDrawState, gathered into one indexed
// triangle (or line, or point) list. Each stage may use any number of
// textures of one array texture in a batch: every vertex carries the layer
// of its texture. The order of the draws is kept inside the list,
// so blending comes out as if each had been drawn on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/draw_signature.h"
#include "gl/gl_draw_state.h"
#include "gl/gl_stream_vertex.h"
#include "gl/gl_texture_slot.h"

namespace qm {

class GlSurface;
class GlTextureArray;

// Grows a vector without first zeroing what the caller writes at once.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class GlBatch {
  public:
    GlBatch();

    bool empty() const { return indices.empty(); }
    void clear();
    // The slot of a texture in a stage; nothing when the batch already
    // samples another array on that stage. A null texture gets None.
    std::optional<TextureSlot> slotFor(uint32_t stage, const GlSurface* texture);
    bool uses(const GlSurface* texture) const;
    // The texture mode a stage needs for what the batch holds.
    GlTextureMode textureMode(uint32_t stage) const;

    // Appends converted vertices and the list indices for a primitive.
    // `indices` null means 0..count-1. Returns false for a bad index.
    bool append(D3DPRIMITIVETYPE type, const FvfLayout& layout, const uint8_t* vertices,
                uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                TextureSlot slot0, TextureSlot slot1);

    GlDrawState state;
    // What the batch's draws need the device to have ready: the signature
    // of its first draw, with the highlight and texture shapes of all of
    // them once the batch ends (GlDevice::endBatch). Preparing, counting
    // and folding go by it.
    DrawSignature signature;
    std::vector<GlStreamVertex, UninitialisedAllocator<GlStreamVertex>> vertices;
    std::vector<uint32_t, UninitialisedAllocator<uint32_t>> indices;
    GlTextureArray* arrays[2] = {nullptr, nullptr};
    bool hasNull[2] = {false, false};
    // Whether a vertex has a specular colour other than black.
    bool hasSpecular = false;
};

}  // namespace qm
