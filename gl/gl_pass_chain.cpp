/*
 * Decides by comparison whether batches draw the same geometry, then merges their vertices into
 * one stream. The tests of signature and state run before those that walk the indices and
 * vertices. chainVertices indexes every pass by the first one's vertex count, so it needs the
 * equal counts that chainFollows checks.
 */
#include "gl/gl_pass_chain.h"

#include <cstddef>
#include <cstring>

#include "d3d/draw_chain.h"

namespace qm {

namespace {

// The vertex fields a pass of a chain must share with the first: all but
// the texture coordinates and slots.
constexpr size_t kSharedVertexBytes = offsetof(GlStreamVertex, u0);

}  // namespace

bool chainHeads(const GlBatch& batch) {
    // A colour-keyed pass discards texels, which a chain's one program cannot.
    return !batch.empty() && !batch.state.key.colorKey && chainHeadSignature(batch.signature);
}

bool chainFollows(const GlBatch& head, const GlBatch& batch) {
    const GlDrawState& a = head.state;
    const GlDrawState& b = batch.state;
    if (batch.empty() || b.key.colorKey || !chainFollowerSignature(head.signature, batch.signature))
        return false;
    if (std::memcmp(&a.target.viewport, &b.target.viewport, sizeof a.target.viewport) != 0 ||
        std::memcmp(&a.target.depthRange, &b.target.depthRange, sizeof a.target.depthRange) != 0)
        return false;
    // Byte equality is stricter than float equality: 0 and -0 differ here, which merely keeps the
    // passes apart.
    if (std::memcmp(&a.transform, &b.transform, sizeof a.transform) != 0) return false;
    if (a.key.lit && std::memcmp(&a.lighting, &b.lighting, sizeof a.lighting) != 0) return false;
    // Counts come first: the comparisons below read both arrays up to the head's sizes.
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
    // The first pass's blend row is skipped, so two keys that differ only in blends[0] select the
    // same program.
    for (uint32_t p = 0; p < passes; ++p)
        if (keys[p].packed() != other.keys[p].packed() || (p > 0 && blends[p] != other.blends[p]))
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
                // With key.passes at 2, every p from 2 on gets zero coordinates and no slot, so a
                // reused vector keeps nothing from an earlier chain.
                uv[0] = uv[1] = 0;
                v.slots[p - 1] = TextureSlot::None;
                continue;
            }
            const GlStreamVertex& s = passes[p]->vertices[i];
            // A later pass contributes the one coordinate set its stage 0 selects, and only its
            // slot0.
            const bool second = key.keys[p].stages[0].texCoordIndex != 0;
            uv[0] = second ? s.u1 : s.u0;
            uv[1] = second ? s.v1 : s.v0;
            v.slots[p - 1] = s.slot0;
        }
    }
}

}  // namespace qm
