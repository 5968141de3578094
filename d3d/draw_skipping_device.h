// A device in front of another that passes every call through except the
// drawing ones while `skipping` is set: creation, state, transforms,
// textures and their uploads, and the preparing of draws, all reach the
// device behind it, so its state
// and resources are exactly those of a run that drew, but no pixel is
// touched. Seeking runs the demo's frames through it up to the first frame
// that is drawn again.
#pragma once

#include "d3d/device3d.h"

namespace qm {

class DrawSkippingDevice : public Direct3DDevice {
  public:
    explicit DrawSkippingDevice(Direct3DDevice& target) : target(target) {}

    bool skipping = true;
    long skippedDraws = 0;  // draws not passed on

    HRESULT CreateSurface(const DDSURFACEDESC2& desc,
                          std::unique_ptr<DirectDrawSurface>& surface) override {
        return target.CreateSurface(desc, surface);
    }
    HRESULT CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                               std::unique_ptr<Direct3DVertexBuffer>& buffer,
                               uint32_t flags) override {
        return target.CreateVertexBuffer(desc, buffer, flags);
    }
    HRESULT CreateMaterial(std::unique_ptr<Direct3DMaterial>& material) override {
        return target.CreateMaterial(material);
    }
    HRESULT CreateLight(std::unique_ptr<Direct3DLight>& light) override {
        return target.CreateLight(light);
    }
    HRESULT CreateViewport(std::unique_ptr<Direct3DViewport>& viewport) override {
        return target.CreateViewport(viewport);
    }
    HRESULT AddViewport(Direct3DViewport* viewport) override {
        return target.AddViewport(viewport);
    }
    HRESULT SetCurrentViewport(Direct3DViewport* viewport) override {
        return target.SetCurrentViewport(viewport);
    }
    HRESULT FindZBufferFormat(DDPIXELFORMAT& format) override {
        return target.FindZBufferFormat(format);
    }
    HRESULT EvictManagedTextures() override { return target.EvictManagedTextures(); }
    HRESULT GetCaps(D3DDEVICEDESC& hardware, D3DDEVICEDESC& software) override {
        return target.GetCaps(hardware, software);
    }
    void ReserveTextures(uint32_t width, uint32_t height, uint32_t count) override {
        target.ReserveTextures(width, height, count);
    }

    bool PrepareDraw(const DrawSignature& signature) override {
        return target.PrepareDraw(signature);
    }
    bool PrepareChain(std::span<const DrawSignature> passes) override {
        return target.PrepareChain(passes);
    }

    HRESULT BeginScene() override { return skipping ? D3D_OK : target.BeginScene(); }
    HRESULT EndScene() override { return skipping ? D3D_OK : target.EndScene(); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override {
        return target.SetRenderState(state, value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) override {
        return target.GetRenderState(state, value);
    }
    HRESULT SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) override {
        return target.SetLightState(state, value);
    }
    HRESULT GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) override {
        return target.GetLightState(state, value);
    }
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t value) override {
        return target.SetTextureStageState(stage, type, value);
    }
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t& value) override {
        return target.GetTextureStageState(stage, type, value);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override {
        return target.SetTransform(type, matrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) override {
        return target.GetTransform(type, matrix);
    }
    HRESULT SetTexture(uint32_t stage, Direct3DTexture* texture) override {
        return target.SetTexture(stage, texture);
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                          uint32_t vertexCount, uint32_t flags) override {
        if (skipping) return skip();
        return target.DrawPrimitive(type, fvf, vertices, vertexCount, flags);
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                 uint32_t flags) override {
        if (skipping) return skip();
        return target.DrawIndexedPrimitive(type, fvf, vertices, vertexCount, indices, indexCount,
                                           flags);
    }
    HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                            uint32_t startVertex, uint32_t vertexCount, uint32_t flags) override {
        if (skipping) return skip();
        return target.DrawPrimitiveVB(type, buffer, startVertex, vertexCount, flags);
    }
    HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                   const uint16_t* indices, uint32_t indexCount,
                                   uint32_t flags) override {
        if (skipping) return skip();
        return target.DrawIndexedPrimitiveVB(type, buffer, indices, indexCount, flags);
    }
    HRESULT DrawText(int x, int y, COLORREF colour, const char* text) override {
        if (skipping) return skip();
        return target.DrawText(x, y, colour, text);
    }

  private:
    HRESULT skip() {
        ++skippedDraws;
        return D3D_OK;
    }

    Direct3DDevice& target;
};

}  // namespace qm
