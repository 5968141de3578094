// GlDevice's folding of chains of passes over one geometry
// (gl/gl_pass_chain.h): where an ending batch goes (it joins the waiting
// chain, begins one, or is drawn), drawing the waiting chain (as one draw
// where the device prepared its passes' signatures and no pixel is covered
// twice), and preparing chains ahead.
#include <algorithm>
#include <cstddef>

#include "gl/gl_blend_model.h"
#include "gl/gl_chain_source.h"
#include "gl/gl_device.h"
#include "gl/gl_single_cover.h"

namespace qm {

void GlDevice::flush() {
    drawWaiting();
    doKeptClears(true, false);
}

void GlDevice::drawWaiting() {
    endBatch();
    drawChain();
}

void GlDevice::endBatch() {
    if (batch->empty()) return;
    const GlProgramKey key = keyOf(*batch);
    finishSignature(*batch);
    // Chains are looked for once the device has prepared one.
    if (!preparedChains.empty()) {
        if (chain.passes > 0 && chain.passes < kMaxChainPasses &&
            chainFollows(*chainBatches[0], *batch)) {
            chain.keys[chain.passes] = key;
            chain.blends[chain.passes] = chainBlendOf(batch->signature);
            std::swap(batch, chainBatches[chain.passes++]);
            return;
        }
        drawChain();
        if (chainHeads(*batch)) {
            chain.keys[0] = key;
            chain.blends[0] = 0;
            chain.passes = 1;
            std::swap(batch, chainBatches[0]);
            return;
        }
    }
    drawBatch(*batch, key);
    batch->clear();
}

bool GlDevice::chainUses(const GlSurface* texture) const {
    for (uint32_t p = 0; p < chain.passes; ++p)
        if (chainBatches[p]->uses(texture)) return true;
    return false;
}

const GlProgram& GlDevice::chainProgram(const GlChainKey& key) {
    for (const ChainProgram& c : chainPrograms)
        if (c.key.sameProgram(key)) return c.program;
    std::string vertex, fragment;
    glChainVertexSource(key, limits, vertex);
    glChainFragmentSource(key, fragment);
    const GlProgram p =
        glProgramOf(glBuildProgram(vertex.c_str(), fragment.c_str()), int(kMaxChainPasses));
    // The program left in use is not the one the device believes in use.
    applied.program = p.id;
    chainPrograms.push_back({key, p});
    return chainPrograms.back().program;
}

void GlDevice::drawChainWith(const GlChainKey& key, const GlDrawState& first,
                             const GlDrawState* const states[], GlTextureArray* const sampled[],
                             const GlChainVertex* vertices, size_t vertexCount,
                             const uint32_t* indices, size_t indexCount) {
    const GlProgram& p = chainProgram(key);
    applyFixedState(first);
    setUniforms(p, first, key.keys[0]);
    for (uint32_t pass = 0; pass < key.passes; ++pass) {
        if (key.keys[pass].textures[0] == GlTextureMode::None || !sampled[pass]) continue;
        const GlTargetState& t = states[pass]->target;
        bindUnit(pass, sampled[pass]->id(),
                 samplerFor(t.address[0], t.magFilter[0], t.minFilter[0]));
    }
    if (!chainVao) {
        glGenVertexArrays(1, &chainVao);
        glBindVertexArray(chainVao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        static_assert(offsetof(GlChainVertex, first) == 0);
        const GLsizei stride = sizeof(GlChainVertex);
        pointVertexAttributes(stride);
        auto offset = [](size_t o) { return reinterpret_cast<const void*>(o); };
        glEnableVertexAttribArray(kChainUvAttribute);
        glVertexAttribPointer(kChainUvAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(GlChainVertex, uv)));
        glEnableVertexAttribArray(kChainSlotAttribute);
        glVertexAttribIPointer(kChainSlotAttribute, 2, GL_UNSIGNED_SHORT, stride,
                               offset(offsetof(GlChainVertex, slots)));
    }
    glBindVertexArray(chainVao);
    drawStreamed(GL_TRIANGLES, vertices, vertexCount, sizeof(GlChainVertex), indices, indexCount);
    glBindVertexArray(vao);
}

void GlDevice::drawChain() {
    const uint32_t passes = chain.passes;
    if (passes == 0) return;
    // The longest prepared run from the first pass.
    PreparedChain c;
    c.passes = passes;
    for (uint32_t p = 0; p < passes; ++p)
        c.signatures[p] = chainBatches[p]->signature;
    uint32_t folded = 0;
    // A pixel two triangles of a pass cover is blended twice by the passes
    // and once by the chain.
    const bool once = passes >= 2 && coversEachPixelOnce(*chainBatches[0]);
    for (uint32_t n = passes; n >= 2 && !folded && once; --n) {
        PreparedChain run = c;
        run.passes = n;
        for (uint32_t p = n; p < kMaxChainPasses; ++p)
            run.signatures[p] = {};
        if (std::find(preparedChains.begin(), preparedChains.end(), run) != preparedChains.end())
            folded = n;
    }
    uint32_t next = 0;
    if (folded) {
        GlChainKey key = chain;
        key.passes = folded;
        const GlBatch* batches[kMaxChainPasses] = {};
        const GlDrawState* states[kMaxChainPasses] = {};
        GlTextureArray* sampled[kMaxChainPasses] = {};
        for (uint32_t p = 0; p < folded; ++p) {
            batches[p] = chainBatches[p].get();
            states[p] = &chainBatches[p]->state;
            sampled[p] = chainBatches[p]->arrays[0];
        }
        chainVertices(batches, key, chainVertexData);
        const GlBatch& first = *chainBatches[0];
        // A chain program the prepare did not make is built, and its code,
        // in this frame.
        const size_t programsBefore = chainPrograms.size();
        // The folded draw writes as its first pass does.
        if (!keptColour.rects.empty() && writesWithoutReading(first.state.fixed) &&
            coversTarget(first, width, height))
            keptColour.rects.clear();
        doClearsFor(first);
        drawChainWith(key, first.state, states, sampled, chainVertexData.data(),
                      chainVertexData.size(), first.indices.data(), first.indices.size());
        ++count.drawCalls;
        ++count.foldedChains;
        if (chainPrograms.size() != programsBefore) ++count.unpreparedSignatures;
        next = folded;
    }
    for (uint32_t p = next; p < passes; ++p)
        drawBatch(*chainBatches[p], chain.keys[p]);
    for (uint32_t p = 0; p < passes; ++p)
        chainBatches[p]->clear();
    chain.passes = 0;
}

bool GlDevice::PrepareChain(std::span<const DrawSignature> passes) {
    if (passes.size() < 2 || passes.size() > kMaxChainPasses) return false;
    GlDrawState states[kMaxChainPasses];
    GlChainKey key;
    key.passes = uint32_t(passes.size());
    GlTextureArray* sampled[kMaxChainPasses][2] = {};
    PreparedChain c;
    c.passes = key.passes;
    for (uint32_t p = 0; p < key.passes; ++p) {
        const bool fits =
            p == 0 ? chainHeadSignature(passes[p]) : chainFollowerSignature(passes[0], passes[p]);
        if (!fits || !readyFor(passes[p], states[p], key.keys[p], sampled[p])) return false;
        key.blends[p] = chainBlendOf(passes[p]);
        c.signatures[p] = passes[p];
    }
    if (std::find(preparedChains.begin(), preparedChains.end(), c) != preparedChains.end())
        return false;
    // The chain program computes the native blend unit's arithmetic on
    // 5-6-5 steps; an 8-bit target blends its passes one by one.
    if (!caps.nativeRounding || look.eightBitTarget) return false;
    drawWaiting();
    if (chainBlendMatches < 0) {
        chainBlendMatches = glBlendMatchesChainModel();
        applied.valid = false;
    }
    if (!chainBlendMatches) return false;
    preparedChains.push_back(c);

    // One vertex behind the far plane, as PrepareDraw draws.
    GlChainVertex vertex{};
    vertex.first = behindFarPlane(states[0]);
    vertex.slots[0] = vertex.slots[1] = textureSlot(0);
    const uint32_t indices[3] = {0, 0, 0};
    const GlDrawState* statePointers[kMaxChainPasses] = {};
    GlTextureArray* arraysOf[kMaxChainPasses] = {};
    for (uint32_t p = 0; p < key.passes; ++p) {
        statePointers[p] = &states[p];
        arraysOf[p] = sampled[p][0];
    }
    drawChainWith(key, states[0], statePointers, arraysOf, &vertex, 1, indices, 3);
    ++count.preparedDraws;
    return true;
}

}  // namespace qm
