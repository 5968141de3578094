// The demo's scene table: twelve rows in key order, handed to the Demo at
// start.
#pragma once

#include <array>
#include <cstdint>

#include "driver/scene_entry.h"

namespace qm {

const SceneTable& sceneTable();

// A scene's short name by key ("city" for 2, "quit" for the quit row);
// "?" for a key not in the table.
const char* sceneName(int32_t key);

}  // namespace qm
