/*
 * Treats all rows as one numbered list, every signature first and then every chain, so that a
 * caller can have the device prepare it slice by slice.
 */
#include "driver/scene_signatures.h"

#include <algorithm>

#include "d3d/device3d.h"

namespace qm {

namespace {

void prepareChain(Direct3DDevice& device, const SceneSignatures& row, const DrawChain& chain) {
    DrawSignature passes[kMaxChainPasses];
    const size_t count = std::min<size_t>(chain.passes, kMaxChainPasses);
    for (size_t p = 0; p < count; ++p) {
        // One position beyond the row's list drops the whole chain, which still uses up its number
        // in prepare.
        if (chain.signatures[p] >= row.signatures.size()) return;
        passes[p] = row.signatures[chain.signatures[p]];
    }
    device.PrepareChain(std::span<const DrawSignature>(passes, count));
}

}  // namespace

size_t preparationsOf(std::span<const SceneSignatures> rows) {
    size_t n = 0;
    for (const SceneSignatures& row : rows)
        n += row.signatures.size() + row.chains.size();
    return n;
}

void prepare(Direct3DDevice& device, std::span<const SceneSignatures> rows, size_t from,
             size_t to) {
    size_t i = 0;
    // Counts each item, due or not, across both loops: with 5 signatures in all, from 4 to 7 takes
    // the last signature and the first two chains.
    auto due = [&] {
        const size_t at = i++;
        return at >= from && at < to;
    };
    for (const SceneSignatures& row : rows)
        for (const DrawSignature& signature : row.signatures)
            if (due()) device.PrepareDraw(signature);
    for (const SceneSignatures& row : rows)
        for (const DrawChain& chain : row.chains)
            if (due()) prepareChain(device, row, chain);
}

}  // namespace qm
