// The draw signatures a scene's frames use (d3d/draw_signature.h), one row
// per scene in the order the demo plays them. The rows are made by playing
// the demo on a recorder (scenes/scene_signature_recording.h) and kept in
// the program as a generated table, so that while the loading screen shows
// the Demo can have the device make every scene's draws ready.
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

// How many preparations the rows ask of a device: each signature of each
// row, then each chain of passes of each row.
size_t preparationsOf(std::span<const SceneSignatures> rows);

// Hands the device preparations `from` up to `to` of the rows, counted as
// preparationsOf counts them (every signature before any chain: a chain's
// passes are then prepared on their own too).
void prepare(Direct3DDevice& device, std::span<const SceneSignatures> rows, size_t from, size_t to);

}  // namespace qm
