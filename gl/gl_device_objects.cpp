/*
 * Each setter copies the caller's struct into the object and, while a device is attached, calls
 * its stateChanged(). Once the device is gone the setters still store and succeed, whereas Clear2
 * has nothing to draw on and returns an error.
 */
#include "gl/gl_device_objects.h"

#include "gl/gl_device.h"

namespace qm {

HRESULT GlMaterial::SetMaterial(const D3DMATERIAL& m) {
    material = m;
    if (device) device->stateChanged();
    return D3D_OK;
}

HRESULT GlLight::SetLight(const D3DLIGHT& l) {
    light = l;
    isSet = true;
    if (device) device->stateChanged();
    return D3D_OK;
}

HRESULT GlViewport::SetViewport2(const D3DVIEWPORT2& v) {
    // Refused before anything is stored, so the earlier viewport stays; composeTarget divides by
    // width and height.
    if (v.dwWidth == 0 || v.dwHeight == 0) return DDERR_INVALIDPARAMS;
    viewport = v;
    viewportSet = true;
    if (device) device->stateChanged();
    return D3D_OK;
}

HRESULT GlViewport::AddLight(Direct3DLight* light) {
    auto* l = static_cast<GlLight*>(light);
    if (!l) return DDERR_INVALIDPARAMS;
    for (GlLight* existing : lights)
        if (existing == l) return D3DERR_LIGHTHASVIEWPORT;
    lights.push_back(l);
    if (device) device->stateChanged();
    return D3D_OK;
}

HRESULT GlViewport::Clear2(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour,
                           float z, uint32_t) {
    if (!device) return D3DERR_VIEWPORTHASNODEVICE;
    return device->clearRects(count, rects, flags, colour, z);
}

}  // namespace qm
