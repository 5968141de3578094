// The draw signatures a scene's frames use (d3d/draw_signature.h), one row
// per scene in the order the demo plays them. The rows are made by playing
// the demo on a recorder (scenes/scene_signature_recording.h) and kept in
// the program as a generated table, so that while one scene plays the
// Demo can have the device make the next scene's draws ready, one a frame.
#pragma once

#include <cstdint>
#include <span>

#include "d3d/draw_signature.h"

namespace qm {

struct SceneSignatures {
    int32_t key;
    std::span<const DrawSignature> signatures;
};

// The signatures of the first row of `key` in `rows`; empty when it has none.
std::span<const DrawSignature> signaturesOf(std::span<const SceneSignatures> rows, int32_t key);

// The signatures of the scene whose row follows the first row of `key` in
// `rows`; empty when `key` has no row or its row is the last.
std::span<const DrawSignature> signaturesAfter(std::span<const SceneSignatures> rows, int32_t key);

}  // namespace qm
