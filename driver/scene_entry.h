// One row of the scene table: a key and the three routines of its scene.
// The table itself is assembled in scenes/ (makeSceneTable) and handed to
// the Demo at start, so the driver knows no scene.
#pragma once

#include <array>
#include <cstdint>

namespace qm {

class Demo;

using SceneRoutine = void (*)(Demo&);

struct SceneEntry {
    int32_t key;
    SceneRoutine frame;
    SceneRoutine enter;
    SceneRoutine leave;
};

// Twelve rows in key order; the first is the quit row.
constexpr int kSceneCount = 12;
using SceneTable = std::array<SceneEntry, kSceneCount>;

}  // namespace qm
