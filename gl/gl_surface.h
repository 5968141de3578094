// A 16-bit 5-6-5 surface of a GlDevice. Its pixels live in memory, where the
// program locks and writes them; a texture surface is also an RGBA8 layer of
// a GL array texture (see GlTextureArray), refreshed from the pixels on
// Unlock and ReleaseDC (sampling 5-6-5 with filtering is several times
// slower on a software rasteriser). The format has no alpha channel, so
// texture alpha reads 1. A texture's first pixels go up ahead of its first
// draw, at the start or end of a frame (GlDevice::sendFirstUploads); later rewrites
// go up when a draw next uses them.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <vector>

#include "d3d/device3d.h"
#include "gl/gl_device_child.h"
#include "gl/gl_texture_array.h"

namespace qm {

class GlSurface : public DirectDrawSurface, public Direct3DTexture, public GlDeviceChild {
  public:
    GlSurface(GlDevice* device, const DDSURFACEDESC2& desc);
    ~GlSurface() override;

    // ---- DirectDrawSurface
    HRESULT Lock(DDSURFACEDESC2& desc, uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT SetColorKey(uint32_t flags, uint32_t low, uint32_t high) override;
    HRESULT GetPixelFormat(DDPIXELFORMAT& format) override;
    HRESULT GetDC() override;
    COLORREF GetPixel(int x, int y) override;
    COLORREF SetPixel(int x, int y, COLORREF colour) override;
    HRESULT ReleaseDC() override;
    HRESULT QueryTexture(Direct3DTexture** texture) override;

    // ---- Direct3DTexture
    HRESULT Load(Direct3DTexture* source) override;

    void deviceGone() override;

    // The array and layer holding the texture (null for other surfaces).
    GlTextureArray* array() const { return layers; }
    int layer() const { return layerIndex; }
    // After the array was reallocated: pixels that were up go up again
    // (batched draws may sample them); stale ones wait for their draw.
    void refill() {
        if (!stale) sendPixels();
    }
    // Uploads pixels that changed since the last upload; a draw about to
    // use the texture calls it, so pixels written several times before a
    // draw (creation, unlock, colour key) or never drawn go up once or not
    // at all.
    void refresh() {
        if (!stale) return;
        stale = false;
        sent = true;
        sendPixels();
    }
    // Whether pixels wait to go up.
    bool isStale() const { return stale; }
    // Makes the shared widening buffer large enough for a texture of this
    // many texels ahead, so that an upload allocates nothing.
    static void reserveUploadRoom(size_t texels);
    uint32_t width() const { return w; }
    uint32_t height() const { return h; }
    const std::vector<uint16_t>& pixels() const { return memory; }
    // The lowest and highest 5-6-5 value of the colour key, null before
    // SetColorKey.
    const uint32_t* colorKey() const { return colorKeyed ? colorKeyRange : nullptr; }

  private:
    void upload();
    void sendPixels();
    bool stale = false;
    bool sent = false;  // the layer has had pixels of this texture
    uint32_t w, h;
    bool isTexture;
    bool locked = false;
    bool inDC = false;
    bool dcDirty = false;
    std::vector<uint16_t> memory;
    GlTextureArray* layers = nullptr;
    int layerIndex = -1;
    uint32_t colorKeyRange[2] = {0, 0};  // lowest and highest 5-6-5 value
    bool colorKeyed = false;
};

}  // namespace qm
