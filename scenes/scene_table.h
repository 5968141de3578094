// The demo's scene table: twelve rows in key order, handed to the Demo at
// start.
#pragma once

#include <array>
#include <cstdint>

#include "driver/scene_entry.h"

namespace qm {

const SceneTable& sceneTable();

// The keys of the scenes in the order the demo plays them, each once, the
// quit row last: the intro is entered first and every scene hands over to
// the next. A new scene goes in here where its predecessor switches to it.
inline constexpr std::array<int32_t, 11> kScenePlayOrder = {10, 8, 6, 3, 12, 5, 7, 9, 2, 11, 1};
// A scene's short name by key ("city" for 2, "quit" for the quit row);
// "?" for a key not in the table.
const char* sceneName(int32_t key);

}  // namespace qm
