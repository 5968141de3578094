#include "gl/gl_pass_chain.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "d3d/d3d.h"

namespace qm {

namespace {

uint32_t srcFactor(uint32_t fixed) {
    return (fixed & gl_fixed::kSrcBlend) >> gl_fixed::kSrcBlendShift;
}

uint32_t destFactor(uint32_t fixed) {
    return (fixed & gl_fixed::kDestBlend) >> gl_fixed::kDestBlendShift;
}

bool plainPass(const GlBatch& batch, const GlProgramKey& key) {
    return !batch.empty() && chainPass(batch.state, key);
}

// The vertex fields a pass of a chain must share with the first: all but
// the texture coordinates and slots.
constexpr size_t kSharedVertexBytes = offsetof(GlStreamVertex, u0);

}  // namespace

bool chainPass(const GlDrawState& state, const GlProgramKey& key) {
    return state.primitive == GL_TRIANGLES && key.activeStages() == 1 &&
           key.fog == GlFogKind::None && key.specular == 0 && key.dither != 0 &&
           !(state.fixed & gl_fixed::kDepthTest);
}

GlChainBlend chainBlendOf(uint32_t fixed) {
    if (!(fixed & gl_fixed::kBlend)) return GlChainBlend::None;
    const uint32_t src = srcFactor(fixed), dest = destFactor(fixed);
    if (src == D3DBLEND_ONE && dest == D3DBLEND_ONE) return GlChainBlend::Add;
    if (src == D3DBLEND_DESTCOLOR && dest == D3DBLEND_SRCCOLOR) return GlChainBlend::DoubleModulate;
    return GlChainBlend::None;
}

bool chainHeads(const GlBatch& batch, const GlProgramKey& key) {
    return plainPass(batch, key) && !(batch.state.fixed & gl_fixed::kBlend);
}

bool chainFollows(const GlBatch& head, const GlProgramKey& headKey, const GlBatch& batch,
                  const GlProgramKey& key) {
    const GlDrawState& a = head.state;
    const GlDrawState& b = batch.state;
    if (!plainPass(batch, key) || chainBlendOf(b.fixed) == GlChainBlend::None) return false;
    // Everything but the blend decides which pixels a pass covers.
    const uint32_t blendBits = gl_fixed::kBlend | gl_fixed::kBlendFunc;
    if ((a.fixed & ~blendBits) != (b.fixed & ~blendBits)) return false;
    if (key.lit != headKey.lit || key.flat != headKey.flat) return false;
    if (std::memcmp(&a.target.viewport, &b.target.viewport, sizeof a.target.viewport) != 0 ||
        std::memcmp(&a.target.depthRange, &b.target.depthRange, sizeof a.target.depthRange) != 0)
        return false;
    if (std::memcmp(&a.transform, &b.transform, sizeof a.transform) != 0) return false;
    if (key.lit && std::memcmp(&a.lighting, &b.lighting, sizeof a.lighting) != 0) return false;
    if (head.vertices.size() != batch.vertices.size() ||
        head.indices.size() != batch.indices.size())
        return false;
    if (std::memcmp(head.indices.data(), batch.indices.data(),
                    head.indices.size() * sizeof(uint32_t)) != 0)
        return false;
    for (size_t i = 0; i < head.vertices.size(); ++i)
        if (std::memcmp(&head.vertices[i], &batch.vertices[i], kSharedVertexBytes) != 0)
            return false;
    return true;
}

bool GlChainKey::sameProgram(const GlChainKey& other) const {
    if (passes != other.passes) return false;
    for (uint32_t p = 0; p < passes; ++p)
        if (keys[p].packed() != other.keys[p].packed() || blends[p] != other.blends[p])
            return false;
    return true;
}

void chainVertices(const GlBatch* const passes[], const GlChainKey& key,
                   std::vector<GlChainVertex>& out) {
    const size_t n = passes[0]->vertices.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        GlChainVertex& v = out[i];
        v.first = passes[0]->vertices[i];
        for (uint32_t p = 1; p < kMaxChainPasses; ++p) {
            float* uv = v.uv[p - 1];
            if (p >= key.passes) {
                uv[0] = uv[1] = 0;
                v.slots[p - 1] = TextureSlot::None;
                continue;
            }
            const GlStreamVertex& s = passes[p]->vertices[i];
            const bool second = key.keys[p].stages[0].texCoordIndex != 0;
            uv[0] = second ? s.u1 : s.u0;
            uv[1] = second ? s.v1 : s.v0;
            v.slots[p - 1] = s.slot0;
        }
    }
}

}  // namespace qm
