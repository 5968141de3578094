// The demo's scene table: twelve rows in key order, handed to the Demo at
// start.
#pragma once

#include "driver/scene_entry.h"

namespace qm {

const SceneTable& sceneTable();

}  // namespace qm
