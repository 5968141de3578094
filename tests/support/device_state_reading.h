// A device's whole state, read back through its interface.
#pragma once

#include "d3d/device3d.h"
#include "d3d/device_state.h"

namespace qm {

// Starts from a default DeviceState and overwrites its slots through the device's getters alone,
// so the result is what a caller of the interface would see.
inline DeviceState readDeviceState(Direct3DDevice& d) {
    DeviceState s;
    for (uint32_t i = 0; i < D3DRENDERSTATE_COUNT; ++i)
        d.GetRenderState(D3DRENDERSTATETYPE(i), s.renderStates[i]);
    for (uint32_t i = 0; i < D3DLIGHTSTATE_COUNT; ++i)
        d.GetLightState(D3DLIGHTSTATETYPE(i), s.lightStates[i]);
    for (uint32_t st = 0; st < kTextureStages; ++st)
        for (uint32_t i = 0; i < D3DTSS_COUNT; ++i)
            d.GetTextureStageState(st, D3DTEXTURESTAGESTATETYPE(i), s.stageStates[st][i]);
    // `s.transform(t)` selects the matrix inside `s` that GetTransform fills.
    for (auto t : {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION})
        d.GetTransform(t, s.transform(t));
    return s;
}

}  // namespace qm
