// The draw signatures a scene's frames use (d3d/draw_signature.h), one row
// per scene in the order the demo plays them. The rows are made by playing
// the demo on a recorder (scenes/scene_signature_recording.h) and kept in
// the program as a generated table, so that while one scene plays the
// Demo can have the device make the next scene's draws ready, one a frame.
#pragma once

#include <cstdint>
#include <span>

#include "d3d/draw_chain.h"
#include "d3d/draw_signature.h"

namespace qm {

class Direct3DDevice;

// A run of draws a device may fold into one (d3d/draw_chain.h): its passes'
// signatures, as positions in the scene's list.
struct DrawChain {
    uint8_t passes;
    uint8_t signatures[kMaxChainPasses];
};

struct SceneSignatures {
    int32_t key;
    std::span<const DrawSignature> signatures;
    std::span<const DrawChain> chains = {};
};

// The first row of `key` in `rows`; null when it has none.
const SceneSignatures* rowOf(std::span<const SceneSignatures> rows, int32_t key);

// The row that follows the first row of `key` in `rows`; null when `key`
// has no row or its row is the last.
const SceneSignatures* rowAfter(std::span<const SceneSignatures> rows, int32_t key);

// How many preparations a row asks of a device: each signature, then each
// chain.
size_t preparationsOf(const SceneSignatures& row);

// Hands the device preparation `i` of the row (below preparationsOf);
// returns whether that took the device any work.
bool prepare(Direct3DDevice& device, const SceneSignatures& row, size_t i);

}  // namespace qm
