#include "d3d/recording_device.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "d3d/device_checks.h"
#include "d3d/pixel565.h"

namespace qm {

namespace {

class RecordingSurface;

class RecordingTexture : public Direct3DTexture {
  public:
    RecordingTexture(RecordingDevice& d, RecordingSurface& s) : device(d), surface(s) {}
    HRESULT Load(Direct3DTexture* source) override;

  private:
    RecordingDevice& device;
    RecordingSurface& surface;
};

class RecordingSurface : public DirectDrawSurface {
  public:
    RecordingSurface(RecordingDevice& d, const DDSURFACEDESC2& desc)
        : device(d),
          width(desc.dwWidth),
          height(desc.dwHeight),
          isTexture((desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE) != 0),
          pixels(size_t(desc.dwWidth) * desc.dwHeight),
          texture(d, *this) {
        if (isTexture) device.textureShapes[&texture] = textureShape(width, height);
    }
    ~RecordingSurface() override { device.textureShapes.erase(&texture); }

    HRESULT Lock(DDSURFACEDESC2& desc, uint32_t flags) override {
        if (HRESULT hr = checkLock(locked)) return device.refuse(CallKind::SurfaceLock, hr);
        device.record(CallKind::SurfaceLock, {flags}).object = this;
        if (HRESULT hr = device.failureFor(CallKind::SurfaceLock)) return hr;
        locked = true;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.lPitch = int32_t(width * 2);
        GetPixelFormat(desc.ddpfPixelFormat);
        desc.lpSurface = device.lockGivesNoPixels ? nullptr : pixels.data();
        return DD_OK;
    }
    HRESULT Unlock() override {
        if (HRESULT hr = checkUnlock(locked)) return device.refuse(CallKind::SurfaceUnlock, hr);
        device.record(CallKind::SurfaceUnlock).object = this;
        locked = false;
        return DD_OK;
    }
    HRESULT SetColorKey(uint32_t flags, uint32_t low, uint32_t high) override {
        device.record(CallKind::SurfaceSetColorKey, {flags, low, high}).object = this;
        return DD_OK;
    }
    HRESULT GetPixelFormat(DDPIXELFORMAT& format) override {
        format = pixelFormat565();
        return DD_OK;
    }
    HRESULT GetDC() override {
        if (HRESULT hr = checkGetDC(inDC)) return device.refuse(CallKind::SurfaceGetDC, hr);
        device.record(CallKind::SurfaceGetDC).object = this;
        if (device.dcFails) return DDERR_CANTCREATEDC;
        inDC = true;
        return DD_OK;
    }
    COLORREF GetPixel(int x, int y) override {
        if (!inside(x, y)) return CLR_INVALID;
        return rgb565ToColorref(pixels[size_t(y) * width + x]);
    }
    COLORREF SetPixel(int x, int y, COLORREF colour) override {
        if (!inside(x, y)) return CLR_INVALID;
        pixels[size_t(y) * width + x] = colorrefTo565(colour);
        return rgb565ToColorref(pixels[size_t(y) * width + x]);
    }
    HRESULT ReleaseDC() override {
        if (HRESULT hr = checkReleaseDC(inDC)) return device.refuse(CallKind::SurfaceReleaseDC, hr);
        device.record(CallKind::SurfaceReleaseDC).object = this;
        inDC = false;
        return DD_OK;
    }
    HRESULT QueryTexture(Direct3DTexture** out) override {
        device.record(CallKind::QueryTexture).object = this;
        if (HRESULT hr = device.failureFor(CallKind::QueryTexture)) {
            *out = nullptr;
            return hr;
        }
        *out = isTexture ? &texture : nullptr;
        return isTexture ? DD_OK : DDERR_INVALIDOBJECT;
    }

    bool inside(int x, int y) const {
        return x >= 0 && y >= 0 && uint32_t(x) < width && uint32_t(y) < height;
    }

    RecordingDevice& device;
    uint32_t width, height;
    bool isTexture;
    std::vector<uint16_t> pixels;
    RecordingTexture texture;
    bool locked = false, inDC = false;
};

HRESULT RecordingTexture::Load(Direct3DTexture*) {
    device.record(CallKind::TextureLoad).object = &surface;
    return device.failureFor(CallKind::TextureLoad);
}

class RecordingVertexBuffer : public Direct3DVertexBuffer {
  public:
    RecordingVertexBuffer(RecordingDevice& d, const D3DVERTEXBUFFERDESC& desc)
        : device(d),
          fvf(desc.dwFVF),
          count(desc.dwNumVertices),
          bytes(size_t(fvfStride(desc.dwFVF)) * desc.dwNumVertices) {}

    HRESULT Lock(uint32_t flags, void** data, uint32_t* size) override {
        device.record(CallKind::VertexBufferLock, {flags}).object = this;
        *data = bytes.data();
        if (size) *size = uint32_t(bytes.size());
        return DD_OK;
    }
    HRESULT Unlock() override {
        device.record(CallKind::VertexBufferUnlock).object = this;
        return DD_OK;
    }

    RecordingDevice& device;
    uint32_t fvf, count;
    std::vector<uint8_t> bytes;
};

class RecordingMaterial : public Direct3DMaterial {
  public:
    RecordingMaterial(RecordingDevice& d, uint32_t h) : device(d), handle(h) {}
    HRESULT SetMaterial(const D3DMATERIAL& m) override {
        auto& call = device.record(CallKind::SetMaterial);
        call.object = this;
        call.material = m;
        device.material = m;
        return D3D_OK;
    }
    HRESULT GetHandle(uint32_t& h) override {
        device.record(CallKind::GetHandle).object = this;
        h = handle;
        return D3D_OK;
    }
    RecordingDevice& device;
    uint32_t handle;
};

class RecordingLight : public Direct3DLight {
  public:
    explicit RecordingLight(RecordingDevice& d) : device(d) {}
    HRESULT SetLight(const D3DLIGHT& l) override {
        auto& call = device.record(CallKind::SetLight);
        call.object = this;
        call.light = l;
        return D3D_OK;
    }
    RecordingDevice& device;
};

class RecordingViewport : public Direct3DViewport {
  public:
    explicit RecordingViewport(RecordingDevice& d) : device(d) {}
    HRESULT SetViewport2(const D3DVIEWPORT2& v) override {
        auto& call = device.record(CallKind::SetViewport2);
        call.object = this;
        call.viewport = v;
        return device.failureFor(CallKind::SetViewport2);
    }
    HRESULT AddLight(Direct3DLight* light) override {
        auto& call = device.record(CallKind::AddLight);
        call.object = light;
        return device.failureFor(CallKind::AddLight);
    }
    HRESULT Clear2(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                   uint32_t stencil) override {
        if (HRESULT hr = checkClear(count, rects)) return device.refuse(CallKind::Clear2, hr);
        auto& call = device.record(CallKind::Clear2, {flags, colour, count, stencil});
        call.z = z;
        call.rects.assign(rects, rects + count);
        return D3D_OK;
    }
    RecordingDevice& device;
};

// A copy of the caller's vertices, `count` of them in format `fvf`.
}  // namespace

const char* callKindName(CallKind kind) {
    static const char* const names[] = {
        "CreateSurface",
        "CreateVertexBuffer",
        "CreateMaterial",
        "CreateLight",
        "CreateViewport",
        "AddViewport",
        "SetCurrentViewport",
        "FindZBufferFormat",
        "EvictManagedTextures",
        "GetCaps",
        "BeginScene",
        "EndScene",
        "SetRenderState",
        "SetLightState",
        "SetTextureStageState",
        "SetTransform",
        "GetTransform",
        "SetTexture",
        "DrawPrimitive",
        "DrawIndexedPrimitive",
        "DrawPrimitiveVB",
        "DrawIndexedPrimitiveVB",
        "DrawText",
        "SurfaceLock",
        "SurfaceUnlock",
        "SurfaceSetColorKey",
        "SurfaceGetDC",
        "SurfaceReleaseDC",
        "TextureLoad",
        "QueryTexture",
        "VertexBufferLock",
        "VertexBufferUnlock",
        "SetMaterial",
        "GetHandle",
        "SetLight",
        "SetViewport2",
        "AddLight",
        "Clear2",
    };
    return names[size_t(kind)];
}

RecordingDevice::RecordingDevice() = default;
RecordingDevice::~RecordingDevice() = default;

void RecordedCall::expect(bool kindMatches, const char* view) const {
    if (!kindMatches)
        throw std::logic_error(std::string("a recorded ") + callKindName(kind) + " read as " +
                               view);
}

DrawView RecordedCall::draw() const {
    expect(isDraw(), "a draw");
    return {D3DPRIMITIVETYPE(args[0]),
            args[1],
            args[2],
            args[3],
            vertices,
            vertexCount,
            indices,
            state};
}

RenderStateView RecordedCall::renderState() const {
    expect(kind == CallKind::SetRenderState, "SetRenderState");
    return {D3DRENDERSTATETYPE(args[0]), args[1]};
}

LightStateView RecordedCall::lightState() const {
    expect(kind == CallKind::SetLightState, "SetLightState");
    return {D3DLIGHTSTATETYPE(args[0]), args[1]};
}

StageStateView RecordedCall::stageState() const {
    expect(kind == CallKind::SetTextureStageState, "SetTextureStageState");
    return {args[0], D3DTEXTURESTAGESTATETYPE(args[1]), args[2]};
}

TransformView RecordedCall::transform() const {
    expect(kind == CallKind::SetTransform || kind == CallKind::GetTransform, "a transform");
    return {D3DTRANSFORMSTATETYPE(args[0]), matrix};
}

TextureView RecordedCall::textureSet() const {
    expect(kind == CallKind::SetTexture, "SetTexture");
    return {args[0], texture};
}

TextView RecordedCall::drawnText() const {
    expect(kind == CallKind::DrawText, "DrawText");
    return {int(args[0]), int(args[1]), args[2], text};
}

ClearView RecordedCall::clear() const {
    expect(kind == CallKind::Clear2, "Clear2");
    return {args[0], args[1], z, args[3], rects};
}

SurfaceDescView RecordedCall::surfaceDesc() const {
    expect(kind == CallKind::CreateSurface, "CreateSurface");
    return {args[0], args[1], args[2], args[3]};
}

VertexBufferDescView RecordedCall::vertexBufferDesc() const {
    expect(kind == CallKind::CreateVertexBuffer, "CreateVertexBuffer");
    return {args[0], args[1], args[2], args[3]};
}

ColorKeyView RecordedCall::colorKey() const {
    expect(kind == CallKind::SurfaceSetColorKey, "SurfaceSetColorKey");
    return {args[0], args[1], args[2]};
}

uint32_t RecordedCall::lockFlags() const {
    expect(kind == CallKind::SurfaceLock || kind == CallKind::VertexBufferLock, "a lock");
    return args[0];
}

RecordedCall& RecordingDevice::record(CallKind kind, std::array<uint32_t, 4> args) {
    log.emplace_back();
    log.back().kind = kind;
    log.back().args = args;
    return log.back();
}

std::string RecordingDevice::describeRefusals() const {
    std::string out;
    for (const RefusedCall& r : refused) {
        char result[16];
        std::snprintf(result, sizeof result, "0x%08X", unsigned(r.result));
        out += std::string(callKindName(r.kind)) + " refused: " + result;
        if (r.reason) out += std::string(" (") + r.reason + ")";
        out += "\n";
    }
    return out;
}

HRESULT RecordingDevice::refuse(CallKind kind, HRESULT result, const char* reason) {
    refused.push_back({kind, result, reason});
    return result;
}

HRESULT RecordingDevice::failureFor(CallKind kind) const {
    auto it = failures.find(kind);
    return it == failures.end() ? D3D_OK : it->second;
}

std::vector<const RecordedCall*> RecordingDevice::callsOf(CallKind kind) const {
    std::vector<const RecordedCall*> out;
    for (const auto& c : log)
        if (c.kind == kind) out.push_back(&c);
    return out;
}

size_t RecordingDevice::countOf(CallKind kind) const {
    size_t n = 0;
    for (const auto& c : log)
        n += c.kind == kind;
    return n;
}

std::vector<const RecordedCall*> RecordingDevice::draws() const {
    std::vector<const RecordedCall*> out;
    for (const auto& c : log)
        if (c.isDraw()) out.push_back(&c);
    return out;
}

HRESULT RecordingDevice::CreateSurface(const DDSURFACEDESC2& desc,
                                       std::unique_ptr<DirectDrawSurface>& surface) {
    if (HRESULT hr = checkSurface(desc, caps.maxTextureWidth, caps.maxTextureHeight))
        return refuse(CallKind::CreateSurface, hr);
    auto& call = record(CallKind::CreateSurface,
                        {desc.dwWidth, desc.dwHeight, desc.ddsCaps.dwCaps, desc.ddsCaps.dwCaps2});
    if (HRESULT hr = failureFor(CallKind::CreateSurface)) return hr;
    surface = std::make_unique<RecordingSurface>(*this, desc);
    call.object = surface.get();
    return DD_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                                            std::unique_ptr<Direct3DVertexBuffer>& buffer,
                                            uint32_t flags) {
    if (HRESULT hr = checkVertexBuffer(desc)) return refuse(CallKind::CreateVertexBuffer, hr);
    auto& call =
        record(CallKind::CreateVertexBuffer, {desc.dwFVF, desc.dwNumVertices, flags, desc.dwSize});
    if (HRESULT hr = failureFor(CallKind::CreateVertexBuffer)) return hr;
    buffer = std::make_unique<RecordingVertexBuffer>(*this, desc);
    call.object = buffer.get();
    return D3D_OK;
}

HRESULT RecordingDevice::CreateMaterial(std::unique_ptr<Direct3DMaterial>& out) {
    record(CallKind::CreateMaterial);
    if (HRESULT hr = failureFor(CallKind::CreateMaterial)) return hr;
    out = std::make_unique<RecordingMaterial>(*this, nextMaterialHandle++);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateLight(std::unique_ptr<Direct3DLight>& out) {
    record(CallKind::CreateLight);
    if (HRESULT hr = failureFor(CallKind::CreateLight)) return hr;
    out = std::make_unique<RecordingLight>(*this);
    return D3D_OK;
}

HRESULT RecordingDevice::CreateViewport(std::unique_ptr<Direct3DViewport>& out) {
    record(CallKind::CreateViewport);
    if (HRESULT hr = failureFor(CallKind::CreateViewport)) return hr;
    out = std::make_unique<RecordingViewport>(*this);
    return D3D_OK;
}

HRESULT RecordingDevice::AddViewport(Direct3DViewport* viewport) {
    record(CallKind::AddViewport).object = viewport;
    return failureFor(CallKind::AddViewport);
}

HRESULT RecordingDevice::SetCurrentViewport(Direct3DViewport* viewport) {
    record(CallKind::SetCurrentViewport).object = viewport;
    return failureFor(CallKind::SetCurrentViewport);
}

HRESULT RecordingDevice::FindZBufferFormat(DDPIXELFORMAT& format) {
    record(CallKind::FindZBufferFormat);
    if (HRESULT hr = failureFor(CallKind::FindZBufferFormat)) return hr;
    if (!caps.zBuffer16) return DDERR_NOZBUFFERHW;
    format = zBufferFormat16();
    return DD_OK;
}

HRESULT RecordingDevice::EvictManagedTextures() {
    record(CallKind::EvictManagedTextures);
    return D3D_OK;
}

HRESULT RecordingDevice::GetCaps(D3DDEVICEDESC& hardware, D3DDEVICEDESC& software) {
    record(CallKind::GetCaps);
    const uint32_t hwSize = hardware.dwSize, swSize = software.dwSize;
    hardware = {};
    software = {};
    hardware.dwSize = hwSize;
    software.dwSize = swSize;
    hardware.dwFlags = caps.hardware ? 0xFFFFFFFFu : 0;
    uint32_t raster = 0;
    if (caps.fogVertex) raster |= D3DPRASTERCAPS_FOGVERTEX;
    if (caps.fogTable) raster |= D3DPRASTERCAPS_FOGTABLE;
    if (caps.fogRange) raster |= D3DPRASTERCAPS_FOGRANGE;
    hardware.dpcTriCaps.dwRasterCaps = raster;
    hardware.dwMaxTextureWidth = caps.maxTextureWidth;
    hardware.dwMaxTextureHeight = caps.maxTextureHeight;
    hardware.dwTextureOpCaps = D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_ADD;
    if (caps.multiTexture) hardware.dwTextureOpCaps |= D3DTEXOPCAPS_MODULATE;
    hardware.wMaxSimultaneousTextures = caps.multiTexture ? 2 : 1;
    hardware.wMaxTextureBlendStages = caps.multiTexture ? 2 : 1;
    hardware.dwDeviceZBufferBitDepth = 16;
    return failureFor(CallKind::GetCaps);
}

HRESULT RecordingDevice::BeginScene() {
    if (HRESULT hr = checkBeginScene(inScene)) return refuse(CallKind::BeginScene, hr);
    record(CallKind::BeginScene);
    HRESULT hr = failureFor(CallKind::BeginScene);
    inScene = hr == D3D_OK;
    return hr;
}

HRESULT RecordingDevice::EndScene() {
    if (HRESULT hr = checkEndScene(inScene)) return refuse(CallKind::EndScene, hr);
    record(CallKind::EndScene);
    inScene = false;
    return failureFor(CallKind::EndScene);
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (HRESULT hr = checkRenderState(state, value))
        return refuse(CallKind::SetRenderState, hr, unsupportedReason(state, value));
    record(CallKind::SetRenderState, {state, value});
    shadow.renderStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) {
    if (HRESULT hr = checkRenderState(state)) return hr;
    value = shadow.renderStates[state];
    return D3D_OK;
}

HRESULT RecordingDevice::SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) {
    if (HRESULT hr = checkLightState(state, value)) return refuse(CallKind::SetLightState, hr);
    record(CallKind::SetLightState, {state, value});
    shadow.lightStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) {
    if (HRESULT hr = checkLightState(state)) return hr;
    value = shadow.lightStates[state];
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t value) {
    if (HRESULT hr = checkStageState(stage, type, value))
        return refuse(CallKind::SetTextureStageState, hr);
    record(CallKind::SetTextureStageState, {stage, type, value});
    shadow.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t& value) {
    if (HRESULT hr = checkStageState(stage, type)) return hr;
    value = shadow.stageStates[stage][type];
    return D3D_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
    if (HRESULT hr = checkTransform(type)) return refuse(CallKind::SetTransform, hr);
    record(CallKind::SetTransform, {type}).matrix = matrix;
    shadow.transform(type) = matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) {
    if (HRESULT hr = checkTransform(type)) return refuse(CallKind::GetTransform, hr);
    matrix = shadow.transform(type);
    record(CallKind::GetTransform, {type}).matrix = matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(uint32_t stage, Direct3DTexture* texture) {
    if (HRESULT hr = checkTextureStage(stage)) return refuse(CallKind::SetTexture, hr);
    record(CallKind::SetTexture, {stage}).texture = texture;
    shadow.textures[stage] = texture;
    return D3D_OK;
}

RecordedCall& RecordingDevice::recordDraw(CallKind kind, D3DPRIMITIVETYPE type, uint32_t fvf,
                                          uint32_t flags, uint32_t startVertex,
                                          uint32_t vertexCount, const uint8_t* vertices) {
    auto& call = record(kind, {type, fvf, flags, startVertex});
    call.vertexCount = vertexCount;
    call.vertices.assign(vertices, vertices + size_t(fvfStride(fvf)) * vertexCount);
    call.state = shadow;
    std::array<uint8_t, kTextureStages> shapes{};
    for (uint32_t s = 0; s < kTextureStages; ++s) {
        auto it = textureShapes.find(shadow.textures[s]);
        if (it != textureShapes.end()) shapes[s] = it->second;
    }
    call.signature = drawSignature(shadow, type, fvf, flags, shapes,
                                   verticesCarryHighlight(fvf, vertices, vertexCount));
    return call;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                       uint32_t vertexCount, uint32_t flags) {
    constexpr CallKind kind = CallKind::DrawPrimitive;
    if (HRESULT hr = checkDraw(type, fvf, vertices, vertexCount)) return refuse(kind, hr);
    recordDraw(kind, type, fvf, flags, 0, vertexCount, static_cast<const uint8_t*>(vertices));
    return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf,
                                              const void* vertices, uint32_t vertexCount,
                                              const uint16_t* indices, uint32_t indexCount,
                                              uint32_t flags) {
    constexpr CallKind kind = CallKind::DrawIndexedPrimitive;
    if (HRESULT hr = checkDraw(type, fvf, vertices, vertexCount, indices, indexCount))
        return refuse(kind, hr);
    auto& call =
        recordDraw(kind, type, fvf, flags, 0, vertexCount, static_cast<const uint8_t*>(vertices));
    call.indices.assign(indices, indices + indexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                         uint32_t startVertex, uint32_t vertexCount,
                                         uint32_t flags) {
    constexpr CallKind kind = CallKind::DrawPrimitiveVB;
    auto* vb = static_cast<RecordingVertexBuffer*>(buffer);
    if (HRESULT hr = checkBufferDraw(type, vb, vb ? vb->fvf : 0, vb ? vb->count : 0, startVertex,
                                     vertexCount))
        return refuse(kind, hr);
    auto& call = recordDraw(kind, type, vb->fvf, flags, startVertex, vertexCount,
                            vb->bytes.data() + size_t(fvfStride(vb->fvf)) * startVertex);
    call.object = buffer;
    return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                                const uint16_t* indices, uint32_t indexCount,
                                                uint32_t flags) {
    constexpr CallKind kind = CallKind::DrawIndexedPrimitiveVB;
    auto* vb = static_cast<RecordingVertexBuffer*>(buffer);
    if (HRESULT hr = checkIndexedBufferDraw(type, vb, vb ? vb->fvf : 0, vb ? vb->count : 0, indices,
                                            indexCount))
        return refuse(kind, hr);
    auto& call = recordDraw(kind, type, vb->fvf, flags, 0, vb->count, vb->bytes.data());
    call.object = buffer;
    call.indices.assign(indices, indices + indexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawText(int x, int y, COLORREF colour, const char* text) {
    if (HRESULT hr = checkText(text)) return refuse(CallKind::DrawText, hr);
    record(CallKind::DrawText, {uint32_t(x), uint32_t(y), colour}).text = text;
    return failureFor(CallKind::DrawText);
}

}  // namespace qm
