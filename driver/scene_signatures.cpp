#include "driver/scene_signatures.h"

#include <algorithm>

#include "d3d/device3d.h"

namespace qm {

const SceneSignatures* rowOf(std::span<const SceneSignatures> rows, int32_t key) {
    auto row = std::find_if(rows.begin(), rows.end(),
                            [key](const SceneSignatures& r) { return r.key == key; });
    return row == rows.end() ? nullptr : &*row;
}

const SceneSignatures* rowAfter(std::span<const SceneSignatures> rows, int32_t key) {
    const SceneSignatures* row = rowOf(rows, key);
    if (!row || row + 1 == rows.data() + rows.size()) return nullptr;
    return row + 1;
}

size_t preparationsOf(const SceneSignatures& row) {
    return row.signatures.size() + row.chains.size();
}

bool prepare(Direct3DDevice& device, const SceneSignatures& row, size_t i) {
    if (i < row.signatures.size()) return device.PrepareDraw(row.signatures[i]);
    const DrawChain& chain = row.chains[i - row.signatures.size()];
    DrawSignature passes[kMaxChainPasses];
    const size_t count = std::min<size_t>(chain.passes, kMaxChainPasses);
    for (size_t p = 0; p < count; ++p) {
        if (chain.signatures[p] >= row.signatures.size()) return false;
        passes[p] = row.signatures[chain.signatures[p]];
    }
    return device.PrepareChain(std::span<const DrawSignature>(passes, count));
}

}  // namespace qm
