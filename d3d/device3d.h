// The 3D device the program draws through: one interface in the shape of a
// 1998 fixed-function device with its surfaces, vertex buffers, material,
// light and viewport. GlDevice turns it into OpenGL work; RecordingDevice
// stores every call for tests. Per-frame results are returned and stored by
// the callers, never tested.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "d3d/d3d.h"
#include "d3d/draw_signature.h"

namespace qm {

class Direct3DTexture;

// A 16-bit surface in the display's pixel format (5-6-5 unless a device says
// otherwise). Textures are managed: the device keeps its own copy and picks
// up new pixels when the surface is unlocked.
class DirectDrawSurface {
  public:
    virtual ~DirectDrawSurface() = default;

    // Fills dwWidth, dwHeight, lPitch (always width * 2), ddpfPixelFormat
    // and lpSurface (the pixels, rows top to bottom) until Unlock.
    virtual HRESULT Lock(DDSURFACEDESC2& desc, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT SetColorKey(uint32_t flags, uint32_t low, uint32_t high) = 0;
    virtual HRESULT GetPixelFormat(DDPIXELFORMAT& format) = 0;

    // Device-context access, used to find the raw value of a colour:
    // GetDC, then GetPixel / SetPixel in COLORREF (0x00BBGGRR), then ReleaseDC.
    virtual HRESULT GetDC() = 0;
    virtual COLORREF GetPixel(int x, int y) = 0;
    virtual COLORREF SetPixel(int x, int y, COLORREF colour) = 0;
    virtual HRESULT ReleaseDC() = 0;

    // The texture interface of a texture surface (null for other surfaces).
    virtual HRESULT QueryTexture(Direct3DTexture** texture) = 0;
};

// What SetTexture binds. Belongs to its surface; never released on its own.
class Direct3DTexture {
  public:
    virtual ~Direct3DTexture() = default;
    // Loads the content of another texture (the program passes itself).
    virtual HRESULT Load(Direct3DTexture* source) = 0;
};

class Direct3DVertexBuffer {
  public:
    virtual ~Direct3DVertexBuffer() = default;
    virtual HRESULT Lock(uint32_t flags, void** data, uint32_t* size) = 0;
    virtual HRESULT Unlock() = 0;
};

class Direct3DMaterial {
  public:
    virtual ~Direct3DMaterial() = default;
    virtual HRESULT SetMaterial(const D3DMATERIAL& material) = 0;
    virtual HRESULT GetHandle(uint32_t& handle) = 0;
};

class Direct3DLight {
  public:
    virtual ~Direct3DLight() = default;
    virtual HRESULT SetLight(const D3DLIGHT& light) = 0;
};

class Direct3DViewport {
  public:
    virtual ~Direct3DViewport() = default;
    virtual HRESULT SetViewport2(const D3DVIEWPORT2& viewport) = 0;
    virtual HRESULT AddLight(Direct3DLight* light) = 0;
    virtual HRESULT Clear2(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour,
                           float z, uint32_t stencil) = 0;
};

class Direct3DDevice {
  public:
    virtual ~Direct3DDevice() = default;

    // ---- creation (the DirectDraw and Direct3D objects' work, folded in)
    virtual HRESULT CreateSurface(const DDSURFACEDESC2& desc,
                                  std::unique_ptr<DirectDrawSurface>& surface) = 0;
    virtual HRESULT CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                                       std::unique_ptr<Direct3DVertexBuffer>& buffer,
                                       uint32_t flags) = 0;
    virtual HRESULT CreateMaterial(std::unique_ptr<Direct3DMaterial>& material) = 0;
    virtual HRESULT CreateLight(std::unique_ptr<Direct3DLight>& light) = 0;
    virtual HRESULT CreateViewport(std::unique_ptr<Direct3DViewport>& viewport) = 0;
    virtual HRESULT AddViewport(Direct3DViewport* viewport) = 0;
    virtual HRESULT SetCurrentViewport(Direct3DViewport* viewport) = 0;
    // First 16-bit z-buffer format the device offers (dwFlags DDPF_ZBUFFER,
    // depth in dwRGBBitCount); DDERR_NOZBUFFERHW when it has none.
    virtual HRESULT FindZBufferFormat(DDPIXELFORMAT& format) = 0;
    virtual HRESULT EvictManagedTextures() = 0;
    virtual HRESULT GetCaps(D3DDEVICEDESC& hardware, D3DDEVICEDESC& software) = 0;
    // A hint with no effect on what is drawn: `count` texture surfaces of
    // width x height will be made, so a device that stores textures by size
    // can make room for them now rather than while a scene is entered.
    virtual void ReserveTextures(uint32_t width, uint32_t height, uint32_t count) {
        (void)width, (void)height, (void)count;
    }

    // A hint with no effect on what is drawn or on any state: makes the
    // device ready for draws of this signature (see d3d/draw_signature.h),
    // so that the first of them does not wait for the device to build what
    // they need. Returns whether that took any work: false when the device
    // was ready already or has nothing to make ready.
    virtual bool PrepareDraw(const DrawSignature& signature) {
        (void)signature;
        return false;
    }
    // The same for a run of draws of these signatures over one geometry,
    // the first opaque and the others blended onto it, which a device may
    // fold into one (see d3d/draw_chain.h).
    virtual bool PrepareChain(std::span<const DrawSignature> passes) {
        (void)passes;
        return false;
    }

    // ---- frame
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;

    // ---- state
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) = 0;
    virtual HRESULT SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t& value) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) = 0;
    virtual HRESULT SetTexture(uint32_t stage, Direct3DTexture* texture) = 0;

    // ---- drawing (vertices are copied before the call returns)
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                  uint32_t vertexCount, uint32_t flags) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                         uint32_t vertexCount, const uint16_t* indices,
                                         uint32_t indexCount, uint32_t flags) = 0;
    virtual HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                    uint32_t startVertex, uint32_t vertexCount, uint32_t flags) = 0;
    virtual HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                           const uint16_t* indices, uint32_t indexCount,
                                           uint32_t flags) = 0;

    // Text on the back buffer at pixel (x, y), colour as COLORREF, transparent
    // background; a small fixed font of the device's own.
    virtual HRESULT DrawText(int x, int y, COLORREF colour, const char* text) = 0;
};

}  // namespace qm
