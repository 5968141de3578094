#include "d3d/recording_device.h"

#include <cstring>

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
          texture(d, *this) {}

    HRESULT Lock(DDSURFACEDESC2& desc, uint32_t flags) override {
        auto& call = device.record(CallKind::SurfaceLock);
        call.object = this;
        call.a = flags;
        if (HRESULT hr = device.failureFor(CallKind::SurfaceLock)) return hr;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.lPitch = int32_t(width * 2);
        GetPixelFormat(desc.ddpfPixelFormat);
        desc.lpSurface = device.lockGivesNoPixels ? nullptr : pixels.data();
        locked = true;
        return DD_OK;
    }
    HRESULT Unlock() override {
        device.record(CallKind::SurfaceUnlock).object = this;
        locked = false;
        return DD_OK;
    }
    HRESULT SetColorKey(uint32_t flags, uint32_t low, uint32_t high) override {
        auto& call = device.record(CallKind::SurfaceSetColorKey);
        call.object = this;
        call.a = flags;
        call.b = low;
        call.c = high;
        colorKeyLow = low;
        colorKeyHigh = high;
        return DD_OK;
    }
    HRESULT GetPixelFormat(DDPIXELFORMAT& format) override {
        format = pixelFormat565();
        return DD_OK;
    }
    HRESULT GetDC() override {
        device.record(CallKind::SurfaceGetDC).object = this;
        return device.dcFails ? DDERR_CANTCREATEDC : DD_OK;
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
    HRESULT ReleaseDC() override { return DD_OK; }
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
    bool locked = false;
    uint32_t colorKeyLow = 0, colorKeyHigh = 0;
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
        auto& call = device.record(CallKind::VertexBufferLock);
        call.object = this;
        call.a = flags;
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
        auto& call = device.record(CallKind::Clear2);
        call.a = flags;
        call.b = colour;
        call.c = count;
        call.d = stencil;
        call.z = z;
        call.rects.assign(rects, rects + count);
        return D3D_OK;
    }
    RecordingDevice& device;
};

// What every draw notes: primitive type, vertex format, flags, how many
// vertices, and the state it was drawn with.
void noteDraw(RecordedCall& call, D3DPRIMITIVETYPE type, uint32_t fvf, uint32_t flags,
              uint32_t vertexCount, const DeviceState& state) {
    call.a = type;
    call.b = fvf;
    call.c = flags;
    call.vertexCount = vertexCount;
    call.state = state;
}

// A copy of the caller's vertices, `count` of them in format `fvf`.
void copyVertices(RecordedCall& call, uint32_t fvf, const void* vertices, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    call.vertices.assign(bytes, bytes + size_t(fvfStride(fvf)) * count);
}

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

RecordedCall& RecordingDevice::record(CallKind kind) {
    log.emplace_back();
    log.back().kind = kind;
    return log.back();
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
        if (c.kind >= CallKind::DrawPrimitive && c.kind <= CallKind::DrawIndexedPrimitiveVB)
            out.push_back(&c);
    return out;
}

HRESULT RecordingDevice::CreateSurface(const DDSURFACEDESC2& desc,
                                       std::unique_ptr<DirectDrawSurface>& surface) {
    auto& call = record(CallKind::CreateSurface);
    call.a = desc.dwWidth;
    call.b = desc.dwHeight;
    call.c = desc.ddsCaps.dwCaps;
    call.d = desc.ddsCaps.dwCaps2;
    if (HRESULT hr = failureFor(CallKind::CreateSurface)) return hr;
    surface = std::make_unique<RecordingSurface>(*this, desc);
    call.object = surface.get();
    return DD_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                                            std::unique_ptr<Direct3DVertexBuffer>& buffer,
                                            uint32_t flags) {
    auto& call = record(CallKind::CreateVertexBuffer);
    call.a = desc.dwFVF;
    call.b = desc.dwNumVertices;
    call.c = flags;
    call.d = desc.dwSize;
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
    record(CallKind::BeginScene);
    return failureFor(CallKind::BeginScene);
}

HRESULT RecordingDevice::EndScene() {
    record(CallKind::EndScene);
    return failureFor(CallKind::EndScene);
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    auto& call = record(CallKind::SetRenderState);
    call.a = state;
    call.b = value;
    if (state < D3DRENDERSTATE_COUNT) shadow.renderStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) {
    value = state < D3DRENDERSTATE_COUNT ? shadow.renderStates[state] : 0;
    return D3D_OK;
}

HRESULT RecordingDevice::SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) {
    auto& call = record(CallKind::SetLightState);
    call.a = state;
    call.b = value;
    if (state < D3DLIGHTSTATE_COUNT) shadow.lightStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) {
    value = state < D3DLIGHTSTATE_COUNT ? shadow.lightStates[state] : 0;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t value) {
    auto& call = record(CallKind::SetTextureStageState);
    call.a = stage;
    call.b = type;
    call.c = value;
    if (stage < kTextureStages && type < D3DTSS_COUNT) shadow.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              uint32_t& value) {
    value = stage < kTextureStages && type < D3DTSS_COUNT ? shadow.stageStates[stage][type] : 0;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
    auto& call = record(CallKind::SetTransform);
    call.a = type;
    call.matrix = matrix;
    shadow.transform(type) = matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) {
    auto& call = record(CallKind::GetTransform);
    call.a = type;
    matrix = shadow.transform(type);
    call.matrix = matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(uint32_t stage, Direct3DTexture* texture) {
    auto& call = record(CallKind::SetTexture);
    call.a = stage;
    call.texture = texture;
    if (stage < kTextureStages) shadow.textures[stage] = texture;
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                       uint32_t vertexCount, uint32_t flags) {
    auto& call = record(CallKind::DrawPrimitive);
    noteDraw(call, type, fvf, flags, vertexCount, shadow);
    copyVertices(call, fvf, vertices, vertexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf,
                                              const void* vertices, uint32_t vertexCount,
                                              const uint16_t* indices, uint32_t indexCount,
                                              uint32_t flags) {
    auto& call = record(CallKind::DrawIndexedPrimitive);
    noteDraw(call, type, fvf, flags, vertexCount, shadow);
    copyVertices(call, fvf, vertices, vertexCount);
    call.indices.assign(indices, indices + indexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                         uint32_t startVertex, uint32_t vertexCount,
                                         uint32_t flags) {
    auto& call = record(CallKind::DrawPrimitiveVB);
    auto* vb = static_cast<RecordingVertexBuffer*>(buffer);
    call.object = buffer;
    noteDraw(call, type, vb->fvf, flags, vertexCount, shadow);
    call.d = startVertex;
    const size_t stride = fvfStride(vb->fvf);
    const size_t begin = std::min(vb->bytes.size(), stride * startVertex);
    const size_t end = std::min(vb->bytes.size(), stride * (size_t(startVertex) + vertexCount));
    call.vertices.assign(vb->bytes.begin() + begin, vb->bytes.begin() + end);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                                const uint16_t* indices, uint32_t indexCount,
                                                uint32_t flags) {
    auto& call = record(CallKind::DrawIndexedPrimitiveVB);
    auto* vb = static_cast<RecordingVertexBuffer*>(buffer);
    call.object = buffer;
    noteDraw(call, type, vb->fvf, flags, vb->count, shadow);
    call.vertices = vb->bytes;
    call.indices.assign(indices, indices + indexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawText(int x, int y, COLORREF colour, const char* text) {
    auto& call = record(CallKind::DrawText);
    call.a = uint32_t(x);
    call.b = uint32_t(y);
    call.c = colour;
    call.text = text ? text : "";
    return failureFor(CallKind::DrawText);
}

}  // namespace qm
