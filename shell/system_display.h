// The display platform of this machine: its displays from the window system,
// the renderer of an OpenGL 3.3 core context, and windows drawn by the GL
// device.
#pragma once

#include "render/display.h"

namespace qm {

DisplayPlatform systemDisplayPlatform();

}  // namespace qm
