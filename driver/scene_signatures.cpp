#include "driver/scene_signatures.h"

#include <algorithm>

namespace qm {

std::span<const DrawSignature> signaturesAfter(std::span<const SceneSignatures> rows, int32_t key) {
    auto row = std::find_if(rows.begin(), rows.end(),
                            [key](const SceneSignatures& r) { return r.key == key; });
    if (row == rows.end() || row + 1 == rows.end()) return {};
    return (row + 1)->signatures;
}

}  // namespace qm
