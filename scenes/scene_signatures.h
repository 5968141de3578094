// The generated table of every scene's draw signatures, in the order the
// demo plays the scenes (scenes/scene_signatures_table.cpp; see
// scenes/scene_signature_recording.h for how it is made).
#pragma once

#include <span>

#include "driver/scene_signatures.h"

namespace qm {

std::span<const SceneSignatures> sceneSignatures();

}  // namespace qm
