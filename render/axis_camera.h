// The camera most of the demo uses: the eye on the z axis, aimed at the
// origin with no roll. Full-screen layers put it at z = 1 with a quarter turn
// of view; the scenes step back to frame their models.
#pragma once

#include "render/render_device.h"

namespace qm {

// Eye at (0, 0, z) looking at the origin, roll 0, then VIEW and PROJECTION
// applied; the clip planes stay as they were.
inline void applyAxisCamera(RenderDevice& rd, float z, float fieldOfView) {
    rd.setEye(0, 0, z);
    rd.setTarget(0, 0, 0);
    rd.setRoll(0);
    rd.setFieldOfView(fieldOfView);
    rd.applyCamera();
}

// The same with new clip planes.
inline void applyAxisCamera(RenderDevice& rd, float z, float fieldOfView, float nearZ, float farZ) {
    rd.setClipPlanes(nearZ, farZ);
    applyAxisCamera(rd, z, fieldOfView);
}

}  // namespace qm
