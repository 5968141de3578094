// The small objects of a GlDevice: vertex buffers (plain memory, converted
// at each draw), the material, the light and the viewport. Changes to any of
// them reach the pixels at the next draw.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/device3d.h"
#include "gl/gl_device_child.h"

namespace qm {

// Unlike the other classes here it holds no device pointer, so its memory is usable with or
// without one.
class GlVertexBuffer : public Direct3DVertexBuffer {
  public:
    // The product is taken in size_t; a 32-byte stride and 100 vertices give 3200 zeroed bytes.
    explicit GlVertexBuffer(const D3DVERTEXBUFFERDESC& desc)
        : fvf(desc.dwFVF),
          count(desc.dwNumVertices),
          bytes(size_t(fvfStride(desc.dwFVF)) * desc.dwNumVertices) {}
    // Hands out the vector's own storage, not a copy, so writes land directly and Unlock has
    // nothing to do. The flags are ignored, `size` may be null, `data` may not.
    HRESULT Lock(uint32_t, void** data, uint32_t* size) override {
        *data = bytes.data();
        if (size) *size = uint32_t(bytes.size());
        return D3D_OK;
    }
    HRESULT Unlock() override { return D3D_OK; }

    uint32_t fvf, count;
    std::vector<uint8_t> bytes;
};

class GlMaterial : public Direct3DMaterial, public GlDeviceChild {
  public:
    GlMaterial(GlDevice* device, uint32_t handle) : GlDeviceChild(device), handle(handle) {}
    HRESULT SetMaterial(const D3DMATERIAL& m) override;
    HRESULT GetHandle(uint32_t& h) override {
        h = handle;
        return D3D_OK;
    }
    uint32_t handle;
    D3DMATERIAL material{};
};

class GlLight : public Direct3DLight, public GlDeviceChild {
  public:
    explicit GlLight(GlDevice* device) : GlDeviceChild(device) {}
    HRESULT SetLight(const D3DLIGHT& l) override;
    D3DLIGHT light{};
    // Tells a light never given values from one set to zeros.
    bool isSet = false;
};

class GlViewport : public Direct3DViewport, public GlDeviceChild {
  public:
    explicit GlViewport(GlDevice* device) : GlDeviceChild(device) {}
    HRESULT SetViewport2(const D3DVIEWPORT2& v) override;
    HRESULT AddLight(Direct3DLight* light) override;
    HRESULT Clear2(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                   uint32_t stencil) override;

    D3DVIEWPORT2 viewport{};
    // Until SetViewport2 succeeds, `viewport` is all zeros, a size that call itself refuses.
    bool viewportSet = false;
    // Not owned; AddLight keeps the entries distinct and in the order added.
    std::vector<GlLight*> lights;
};

}  // namespace qm
