// The black linear fog of the vault and the tower: table fog per pixel on a
// device that has it, vertex fog otherwise, nothing on a device with
// neither. The fog always starts at the eye; the scenes move its end, and
// closing the fog is pulling the end in to (or past) the eye.
#pragma once

#include "render/render_device.h"

namespace qm {

// Fog colour black, linear mode, start 0 and end `end`; on vertex fog also
// the density (the linear mode does not use it, but the scenes pass one).
// False, with nothing set, on a device with neither kind of fog.
bool setBlackFog(RenderDevice& device, float end, float vertexDensity);

// setBlackFog with density 0.4; where that set anything, fog enabled, the
// render context's fog flag raised (the flares keep fog off for themselves)
// and range-based fog turned on where the device offers it.
void turnBlackFogOn(RenderDevice& device, float end);

// Fog disabled, the flag cleared, range fog off where offered, and both the
// vertex and the table fog modes back to none.
void turnFogOff(RenderDevice& device);

}  // namespace qm
