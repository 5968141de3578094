// A device that draws nothing: it stores every call with its arguments and
// answers every Get* from a shadow of the state. Tests assert the states,
// vertices and order that the program produces. Its capabilities and the
// results of its creation calls can be set, so both sides of every
// capability test and every failure message can be reached.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d3d/device3d.h"
#include "d3d/device_state.h"

namespace qm {

enum class CallKind {
    CreateSurface,
    CreateVertexBuffer,
    CreateMaterial,
    CreateLight,
    CreateViewport,
    AddViewport,
    SetCurrentViewport,
    FindZBufferFormat,
    EvictManagedTextures,
    GetCaps,
    BeginScene,
    EndScene,
    SetRenderState,
    SetLightState,
    SetTextureStageState,
    SetTransform,
    GetTransform,
    SetTexture,
    DrawPrimitive,
    DrawIndexedPrimitive,
    DrawPrimitiveVB,
    DrawIndexedPrimitiveVB,
    DrawText,
    // calls on the device's objects
    SurfaceLock,
    SurfaceUnlock,
    SurfaceSetColorKey,
    SurfaceGetDC,
    TextureLoad,
    QueryTexture,
    VertexBufferLock,
    VertexBufferUnlock,
    SetMaterial,
    GetHandle,
    SetLight,
    SetViewport2,
    AddLight,
    Clear2,
};

const char* callKindName(CallKind kind);

// One stored call. Which fields mean something depends on the kind:
//   SetRenderState / SetLightState: a = state, b = value
//   SetTextureStageState: a = stage, b = state type, c = value
//   SetTransform / GetTransform: a = transform type, matrix
//   SetTexture: a = stage, texture
//   Draw*: a = primitive type, b = vertex format, c = flags, vertices (bytes),
//          vertexCount, indices, state (a snapshot of the whole state)
//   DrawPrimitiveVB: d = start vertex
//   DrawText: a = x, b = y, c = colour, text
//   Clear2: a = flags, b = colour, c = count, z, rects
//   SetMaterial: material; SetLight: light; SetViewport2: viewport
//   Surface*, TextureLoad: object = the surface; SurfaceSetColorKey: a = flags, b = low, c = high
struct RecordedCall {
    CallKind kind{};
    uint32_t a = 0, b = 0, c = 0, d = 0;
    const void* object = nullptr;
    Direct3DTexture* texture = nullptr;
    D3DMATRIX matrix{};
    std::vector<uint8_t> vertices;
    uint32_t vertexCount = 0;
    std::vector<uint16_t> indices;
    std::string text;
    float z = 0;
    std::vector<D3DRECT> rects;
    D3DMATERIAL material{};
    D3DLIGHT light{};
    D3DVIEWPORT2 viewport{};
    DeviceState state;  // draws only

    // The vertices of a draw as an array of V.
    template <typename V>
    const V* vertexAs() const {
        return reinterpret_cast<const V*>(vertices.data());
    }
};

struct RecordingCaps {
    bool hardware = true;
    bool multiTexture = true;  // two simultaneous textures and MODULATE
    bool fogTable = true;
    bool fogVertex = true;
    bool fogRange = true;
    uint32_t maxTextureWidth = 2048;
    uint32_t maxTextureHeight = 2048;
    bool zBuffer16 = true;
};

class RecordingDevice : public Direct3DDevice {
  public:
    RecordingDevice();
    ~RecordingDevice() override;

    RecordingCaps caps;
    // A creation or lock call of this kind returns this result instead of
    // succeeding (it still records the call).
    std::map<CallKind, HRESULT> failures;
    // When set, a surface lock succeeds but hands out no pixels.
    bool lockGivesNoPixels = false;
    // When set, GetDC on surfaces fails.
    bool dcFails = false;

    // ---- what happened
    const std::vector<RecordedCall>& calls() const { return log; }
    void clearCalls() { log.clear(); }
    std::vector<const RecordedCall*> callsOf(CallKind kind) const;
    size_t countOf(CallKind kind) const;
    std::vector<const RecordedCall*> draws() const;  // every Draw* call in order
    const DeviceState& state() const { return shadow; }
    DeviceState& mutableState() { return shadow; }
    const D3DMATERIAL& currentMaterial() const { return material; }

    // ---- Direct3DDevice
    HRESULT CreateSurface(const DDSURFACEDESC2& desc,
                          std::unique_ptr<DirectDrawSurface>& surface) override;
    HRESULT CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                               std::unique_ptr<Direct3DVertexBuffer>& buffer,
                               uint32_t flags) override;
    HRESULT CreateMaterial(std::unique_ptr<Direct3DMaterial>& material) override;
    HRESULT CreateLight(std::unique_ptr<Direct3DLight>& light) override;
    HRESULT CreateViewport(std::unique_ptr<Direct3DViewport>& viewport) override;
    HRESULT AddViewport(Direct3DViewport* viewport) override;
    HRESULT SetCurrentViewport(Direct3DViewport* viewport) override;
    HRESULT FindZBufferFormat(DDPIXELFORMAT& format) override;
    HRESULT EvictManagedTextures() override;
    HRESULT GetCaps(D3DDEVICEDESC& hardware, D3DDEVICEDESC& software) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) override;
    HRESULT SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) override;
    HRESULT GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) override;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t value) override;
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 uint32_t& value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) override;
    HRESULT SetTexture(uint32_t stage, Direct3DTexture* texture) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                          uint32_t vertexCount, uint32_t flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                 uint32_t flags) override;
    HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                            uint32_t startVertex, uint32_t vertexCount, uint32_t flags) override;
    HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                   const uint16_t* indices, uint32_t indexCount,
                                   uint32_t flags) override;
    HRESULT DrawText(int x, int y, COLORREF colour, const char* text) override;

    // Used by the recorder's own objects.
    RecordedCall& record(CallKind kind);
    HRESULT failureFor(CallKind kind) const;
    D3DMATERIAL material{};
    uint32_t nextMaterialHandle = 1;

  private:
    std::vector<RecordedCall> log;
    DeviceState shadow;
};

}  // namespace qm
