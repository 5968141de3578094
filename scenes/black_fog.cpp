/*
 * Sets linear black fog through device states and switches it on and off. setBlackFog only picks
 * the kind of fog, its colour and its distances; turnBlackFogOn adds the enabling states, and
 * turnFogOff undoes both. Here fogOn changes together with FOGENABLE.
 */
#include "scenes/black_fog.h"

namespace qm {

bool setBlackFog(RenderDevice& device, float end, float vertexDensity) {
    Direct3DDevice& d3d = *device.device;
    if (device.canFogTable) {
        d3d.SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
        d3d.SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
        // Render states take 32-bit integers, so the distances go in as the bit patterns of the
        // floats.
        d3d.SetRenderState(D3DRENDERSTATE_FOGTABLESTART, floatBits(0.0f));
        d3d.SetRenderState(D3DRENDERSTATE_FOGTABLEEND, floatBits(end));
        return true;
    }
    if (device.canFogVertex) {
        d3d.SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0);
        d3d.SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_LINEAR);
        d3d.SetLightState(D3DLIGHTSTATE_FOGDENSITY, floatBits(vertexDensity));
        d3d.SetLightState(D3DLIGHTSTATE_FOGSTART, floatBits(0.0f));
        d3d.SetLightState(D3DLIGHTSTATE_FOGEND, floatBits(end));
        return true;
    }
    return false;
}

void turnBlackFogOn(RenderDevice& device, float end) {
    if (!setBlackFog(device, end, 0.4f)) return;
    device.device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    device.fogOn = true;
    if (device.canFogRange) device.device->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, 1);
}

void turnFogOff(RenderDevice& device) {
    Direct3DDevice& d3d = *device.device;
    d3d.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    device.fogOn = false;
    if (device.canFogRange) d3d.SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, 0);
    // Both modes are reset whichever kind setBlackFog chose, so neither stays linear.
    d3d.SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_NONE);
    d3d.SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_NONE);
}

}  // namespace qm
