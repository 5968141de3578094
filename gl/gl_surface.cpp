#include "gl/gl_surface.h"

#include "d3d/device_checks.h"
#include "d3d/pixel565.h"
#include "gl/gl_device.h"

namespace qm {

GlDeviceChild::GlDeviceChild(GlDevice* d) : device(d) {
    if (device) device->attach(this);
}

GlDeviceChild::~GlDeviceChild() {
    if (device) device->detach(this);
}

GlSurface::GlSurface(GlDevice* d, const DDSURFACEDESC2& desc)
    : GlDeviceChild(d),
      w(desc.dwWidth),
      h(desc.dwHeight),
      isTexture((desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE) != 0),
      memory(size_t(desc.dwWidth) * desc.dwHeight, 0) {
    if (isTexture && device) {
        layers = device->textureArrays().acquire(w, h, this, layerIndex);
        upload();
    }
}

GlSurface::~GlSurface() {
    if (device) {
        device->forgetTexture(this);
        if (layers) layers->release(layerIndex);
    }
}

void GlSurface::deviceGone() {
    // The GL objects went with the device's context.
    layers = nullptr;
    GlDeviceChild::deviceGone();
}

HRESULT GlSurface::Lock(DDSURFACEDESC2& desc, uint32_t) {
    if (HRESULT hr = checkLock(locked)) return hr;
    desc.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc.dwWidth = w;
    desc.dwHeight = h;
    desc.lPitch = int32_t(w * 2);
    GetPixelFormat(desc.ddpfPixelFormat);
    desc.lpSurface = memory.data();
    locked = true;
    return DD_OK;
}

HRESULT GlSurface::Unlock() {
    if (HRESULT hr = checkUnlock(locked)) return hr;
    locked = false;
    upload();
    return DD_OK;
}

HRESULT GlSurface::SetColorKey(uint32_t, uint32_t low, uint32_t high) {
    // A single colour has the same low and high value.
    colorKeyRange[0] = low & 0xFFFF;
    colorKeyRange[1] = high >= low ? high & 0xFFFF : low & 0xFFFF;
    colorKeyed = true;
    return DD_OK;
}

HRESULT GlSurface::GetPixelFormat(DDPIXELFORMAT& format) {
    format = pixelFormat565();
    return DD_OK;
}

HRESULT GlSurface::GetDC() {
    if (HRESULT hr = checkGetDC(inDC)) return hr;
    inDC = true;
    return DD_OK;
}

COLORREF GlSurface::GetPixel(int x, int y) {
    if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h) return CLR_INVALID;
    return rgb565ToColorref(memory[size_t(y) * w + size_t(x)]);
}

COLORREF GlSurface::SetPixel(int x, int y, COLORREF colour) {
    if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h) return CLR_INVALID;
    uint16_t& p = memory[size_t(y) * w + size_t(x)];
    p = colorrefTo565(colour);
    dcDirty = true;
    return rgb565ToColorref(p);
}

HRESULT GlSurface::ReleaseDC() {
    if (HRESULT hr = checkReleaseDC(inDC)) return hr;
    inDC = false;
    if (dcDirty) upload();
    dcDirty = false;
    return DD_OK;
}

HRESULT GlSurface::QueryTexture(Direct3DTexture** out) {
    *out = isTexture ? static_cast<Direct3DTexture*>(this) : nullptr;
    return isTexture ? DD_OK : DDERR_INVALIDOBJECT;
}

HRESULT GlSurface::Load(Direct3DTexture* source) {
    auto* from = static_cast<GlSurface*>(source);
    if (!from) return DDERR_INVALIDPARAMS;
    if (from != this) {
        if (from->w != w || from->h != h) return DDERR_INVALIDPARAMS;
        memory = from->memory;
    }
    upload();
    return D3D_OK;
}

void GlSurface::upload() {
    if (!isTexture || !device || !layers) return;
    // Draws already batched with this texture must see the old pixels; the
    // new ones go up when a draw next uses the texture.
    device->textureChanging(this);
    // A texture that never went up joins the device's queue of first
    // uploads, once.
    if (!sent && !stale) device->queueFirstUpload(this);
    stale = true;
}

namespace {

// The RGBA8 copy an upload is made from: one for all textures (uploads
// happen on the drawing thread only), grown to the largest and kept, so
// uploads allocate nothing and textures do not each keep a copy four times
// their size.
std::vector<uint32_t>& uploadScratch() {
    static std::vector<uint32_t> scratch;
    return scratch;
}

}  // namespace

void GlSurface::reserveUploadRoom(size_t texels) {
    std::vector<uint32_t>& expanded = uploadScratch();
    if (expanded.size() < texels) expanded.resize(texels);
}

void GlSurface::sendPixels() {
    if (!isTexture || !device || !layers) return;
    reserveUploadRoom(memory.size());
    std::vector<uint32_t>& expanded = uploadScratch();
    expand565(memory.data(), memory.size(), expanded.data());
    layers->upload(layerIndex, reinterpret_cast<const uint8_t*>(expanded.data()));
    device->textureBindingLost();
}

}  // namespace qm
