#include "driver/scene_signatures.h"

#include <algorithm>

namespace qm {

namespace {

const SceneSignatures* rowOf(std::span<const SceneSignatures> rows, int32_t key) {
    auto row = std::find_if(rows.begin(), rows.end(),
                            [key](const SceneSignatures& r) { return r.key == key; });
    return row == rows.end() ? nullptr : &*row;
}

}  // namespace

std::span<const DrawSignature> signaturesOf(std::span<const SceneSignatures> rows, int32_t key) {
    const SceneSignatures* row = rowOf(rows, key);
    return row ? row->signatures : std::span<const DrawSignature>{};
}

std::span<const DrawSignature> signaturesAfter(std::span<const SceneSignatures> rows, int32_t key) {
    const SceneSignatures* row = rowOf(rows, key);
    if (!row || row + 1 == rows.data() + rows.size()) return {};
    return (row + 1)->signatures;
}

}  // namespace qm
