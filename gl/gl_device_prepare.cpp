// GlDevice's bookkeeping of what it has made ready, by draw signature: the
// signature a batch carries, the signatures noted, and preparing one. The
// rasteriser builds its code for a combination of program and GL state the
// first time a draw with it is validated, which can take tens of
// milliseconds; a draw that covers no pixel is validated all the same, so
// one such draw per signature, made ahead, leaves the first real draw
// nothing to wait for.
#include <algorithm>
#include <array>

#include "gl/gl_device.h"
#include "gl/gl_surface.h"

namespace qm {

bool GlDevice::note(const DrawSignature& s) {
    auto at = std::lower_bound(noted.begin(), noted.end(), s);
    if (at != noted.end() && *at == s) return false;
    noted.insert(at, s);
    return true;
}

DrawSignature GlDevice::signatureOf(D3DPRIMITIVETYPE type, uint32_t fvf, uint32_t flags) const {
    std::array<uint8_t, kTextureStages> shapes{};
    for (uint32_t st = 0; st < kTextureStages; ++st)
        if (const auto* t = static_cast<const GlSurface*>(shadow.textures[st]))
            shapes[st] = textureShape(t->width(), t->height());
    return drawSignature(shadow, type, fvf, flags, shapes);
}

void GlDevice::finishSignature(GlBatch& b) {
    DrawSignature& s = b.signature;
    if (!b.hasSpecular) s.render[signatureRenderAt(D3DRENDERSTATE_SPECULARENABLE)] = 0;
    for (uint32_t st = 0; st < 2; ++st)
        if (b.arrays[st])
            s.textures[st] = textureShape(b.arrays[st]->width(), b.arrays[st]->height());
}

GlTextureArray* GlDevice::arrayShaped(uint8_t shape) {
    if (GlTextureArray* a = arrays->findShape(shape)) return a;
    // A 2- or 3-texel side for each shape: 2 is a power of two, 3 is not.
    std::unique_ptr<GlTextureArray>& own = shapedArrays[shape & 7];
    if (!own) {
        const uint32_t w = (shape & texture_shape::kWidthPow2) ? 2 : 3;
        const uint32_t h = (shape & texture_shape::kHeightPow2) ? 2 : 3;
        own = std::make_unique<GlTextureArray>(w, h, 1);
        own->reserve(1);
    }
    return own.get();
}

GlStreamVertex GlDevice::behindFarPlane(GlDrawState& s) {
    // With identity transforms, z = 2 lies behind the far plane: the
    // clipper drops the vertex, so no pixel and no depth value is written.
    // Every program is given all its transform uniforms by each draw, so
    // the ones set here reach no other draw.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(identity, identity + 16, s.transform.worldView);
    std::copy(identity, identity + 16, s.transform.proj);
    GlStreamVertex vertex{};
    vertex.z = 2;
    vertex.slot0 = vertex.slot1 = textureSlot(0);
    return vertex;
}

bool GlDevice::readyFor(const DrawSignature& signature, GlDrawState& ready, GlProgramKey& key,
                        GlTextureArray* sampled[2]) {
    DeviceState state = shadow;
    applySignature(signature, state);
    ready.key.lit = signature.lit;
    compose(state, ready);
    ready.primitive = glPrimitiveOf(D3DPRIMITIVETYPE(signature.primitive));
    if (ready.primitive == kNoPrimitive) return false;
    key = ready.key;
    roundAsNative(key, ready.fixed);
    for (uint32_t st = 0; st < 2; ++st) {
        const bool reads =
            key.stageReadsTexture(st) && signature.textures[st] != texture_shape::kNone;
        sampled[st] = reads ? arrayShaped(signature.textures[st]) : nullptr;
        key.textures[st] = reads ? GlTextureMode::Array : GlTextureMode::None;
    }
    applyLook(key);
    return true;
}

bool GlDevice::PrepareDraw(const DrawSignature& signature) {
    GlDrawState ready;
    GlProgramKey key;
    GlTextureArray* sampled[2] = {nullptr, nullptr};
    if (!readyFor(signature, ready, key, sampled)) return false;
    if (!note(signature)) return false;

    // What is batched goes first, so the order of the draws is kept.
    drawWaiting();
    // One vertex, as a point, a line of no length or a triangle of no area.
    const GlStreamVertex vertex = behindFarPlane(ready);
    const uint32_t indices[3] = {0, 0, 0};
    const size_t indexCount = ready.primitive == GL_POINTS  ? 1
                              : ready.primitive == GL_LINES ? 2
                                                            : 3;
    drawWith(ready, key, sampled, &vertex, 1, indices, indexCount);
    // A first layer added onto black is drawn opaque (drawBatch).
    if (ready.primitive == GL_TRIANGLES && (ready.fixed & gl_fixed::kBlend) &&
        srcBlendOf(ready.fixed) == GL_ONE && destBlendOf(ready.fixed) == GL_ONE) {
        ready.fixed &= ~gl_fixed::kBlend;
        drawWith(ready, key, sampled, &vertex, 1, indices, indexCount);
    }
    ++count.preparedDraws;
    return true;
}

}  // namespace qm
