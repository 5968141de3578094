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
#include <unordered_map>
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
    SurfaceReleaseDC,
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

struct RecordedCall;

// Typed views of a stored call's arguments, one per kind of call. A view
// refers to the call it came from.
struct DrawView {  // the four Draw* calls
    D3DPRIMITIVETYPE primitive;
    uint32_t fvf;
    uint32_t flags;
    uint32_t startVertex;  // DrawPrimitiveVB; 0 for the others
    const std::vector<uint8_t>& vertices;
    uint32_t vertexCount;
    const std::vector<uint16_t>& indices;
    const DeviceState& state;  // the whole state the draw was made with

    template <typename V>
    const V* vertexAs() const {
        return reinterpret_cast<const V*>(vertices.data());
    }
};
struct RenderStateView {
    D3DRENDERSTATETYPE name;
    uint32_t value;
};
struct LightStateView {
    D3DLIGHTSTATETYPE name;
    uint32_t value;
};
struct StageStateView {
    uint32_t stage;
    D3DTEXTURESTAGESTATETYPE name;
    uint32_t value;
};
struct TransformView {  // SetTransform, GetTransform
    D3DTRANSFORMSTATETYPE type;
    const D3DMATRIX& matrix;
};
struct TextureView {  // SetTexture
    uint32_t stage;
    Direct3DTexture* texture;
};
struct TextView {  // DrawText
    int x, y;
    COLORREF colour;
    const std::string& text;
};
struct ClearView {  // Clear2
    uint32_t flags;
    D3DCOLOR colour;
    float z;
    uint32_t stencil;
    const std::vector<D3DRECT>& rects;
};
struct SurfaceDescView {  // CreateSurface
    uint32_t width, height, caps, caps2;
};
struct VertexBufferDescView {  // CreateVertexBuffer
    uint32_t fvf, vertexCount, flags, size;
};
struct ColorKeyView {  // SurfaceSetColorKey
    uint32_t flags, low, high;
};

// One stored call: its kind, the object it was made on (surface and vertex
// buffer calls, AddLight, the viewport calls) and its arguments, read
// through the view of its kind. Reading a call through another kind's view
// throws std::logic_error.
struct RecordedCall {
    CallKind kind{};
    const void* object = nullptr;
    Direct3DTexture* texture = nullptr;  // SetTexture
    D3DMATRIX matrix{};                  // SetTransform, GetTransform
    std::vector<uint8_t> vertices;       // draws
    uint32_t vertexCount = 0;            // draws
    std::vector<uint16_t> indices;       // indexed draws
    std::string text;                    // DrawText
    float z = 0;                         // Clear2
    std::vector<D3DRECT> rects;          // Clear2
    D3DMATERIAL material{};              // SetMaterial
    D3DLIGHT light{};                    // SetLight
    D3DVIEWPORT2 viewport{};             // SetViewport2
    DeviceState state;                   // draws: a snapshot of the whole state
    DrawSignature signature;             // draws: what the draw needs made ready

    bool isDraw() const {
        return kind >= CallKind::DrawPrimitive && kind <= CallKind::DrawIndexedPrimitiveVB;
    }
    DrawView draw() const;
    RenderStateView renderState() const;
    LightStateView lightState() const;
    StageStateView stageState() const;
    TransformView transform() const;
    TextureView textureSet() const;
    TextView drawnText() const;
    ClearView clear() const;
    SurfaceDescView surfaceDesc() const;
    VertexBufferDescView vertexBufferDesc() const;
    ColorKeyView colorKey() const;
    uint32_t lockFlags() const;  // SurfaceLock, VertexBufferLock

    // The vertices of a draw as an array of V.
    template <typename V>
    const V* vertexAs() const {
        return draw().vertexAs<V>();
    }

  private:
    friend class RecordingDevice;
    void expect(bool kindMatches, const char* view) const;
    std::array<uint32_t, 4> args{};  // the scalar arguments, read by the views
};

// A call the device checks refused: it changed nothing and is not in the log.
struct RefusedCall {
    CallKind kind;
    HRESULT result;
    const char* reason = nullptr;  // for a state the device does not draw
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
    // Calls refused by the device checks (see d3d/device_checks.h), in order.
    const std::vector<RefusedCall>& refusals() const { return refused; }
    // One line per refusal ("SetRenderState refused: 0x88760005"); empty
    // when there were none.
    std::string describeRefusals() const;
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

    // Used by the recorder's own objects: stores a call with its scalar
    // arguments in the order its view lists them.
    RecordedCall& record(CallKind kind, std::array<uint32_t, 4> args = {});
    HRESULT refuse(CallKind kind, HRESULT result, const char* reason = nullptr);
    // Records a draw with a copy of its `vertexCount` vertices at `vertices`
    // (for a buffer's indexed draw, the whole buffer).
    RecordedCall& recordDraw(CallKind kind, D3DPRIMITIVETYPE type, uint32_t fvf, uint32_t flags,
                             uint32_t startVertex, uint32_t vertexCount, const uint8_t* vertices);
    HRESULT failureFor(CallKind kind) const;
    D3DMATERIAL material{};
    uint32_t nextMaterialHandle = 1;
    // The texture_shape of every texture of the recorder's surfaces alive.
    std::unordered_map<const Direct3DTexture*, uint8_t> textureShapes;

  private:
    std::vector<RecordedCall> log;
    std::vector<RefusedCall> refused;
    DeviceState shadow;
    bool inScene = false;
};

}  // namespace qm
