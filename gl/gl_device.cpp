#include "gl/gl_device.h"

#include <algorithm>
#include <cstring>

#include "d3d/device_checks.h"
#include "d3d/pixel565.h"
#include "gl/gl_device_objects.h"
#include "gl/gl_surface.h"
#include "gl/gl_text_renderer.h"

namespace qm {

namespace {

// A batch is drawn at the latest when it holds this many vertices.
constexpr size_t kBatchVertexLimit = 1 << 18;

// Texels of new textures sent at the start and again at the end of a frame:
// a few milliseconds of widening and copying each time, so that a scene
// entry's textures, and those made while loading, go up over the frames
// before they are drawn rather than all in the first frame that draws them.
// Writing an array makes the rasteriser first finish the draws already
// issued: at the start of a frame there are none, at its end presenting
// waits for them anyway, but in the middle of a frame (a texture first sent
// by its draw) the wait can cost more than the copy at 1920x1080.
constexpr size_t kFirstUploadTexels = size_t(1) << 20;

// The stream buffers' first sizes. A frame that needs more, before the
// frames ahead of it are drawn, makes the store larger once (up to the
// largest below, beyond which it gets a new store of the same size).
constexpr size_t kVertexStreamBytes = size_t(4) << 20;
constexpr size_t kIndexStreamBytes = size_t(2) << 20;
constexpr size_t kLargestStreamBytes = size_t(64) << 20;

}  // namespace

uint32_t glPrimitiveOf(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
        case D3DPT_LINESTRIP:
            return GL_LINES;
        case D3DPT_TRIANGLELIST:
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLES;
        default:
            return kNoPrimitive;
    }
}

// Attributes 0 to 5 read the GlStreamVertex at the start of each vertex of
// `stride` bytes in the bound array buffer.
void GlDevice::pointVertexAttributes(GLsizei stride) {
    auto offset = [](size_t o) { return reinterpret_cast<const void*>(o); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, nx)));
    // Colours are 0xAARRGGBB words: in memory B, G, R, A.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offset(offsetof(GlStreamVertex, diffuse)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offset(offsetof(GlStreamVertex, specular)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, u0)));
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 2, GL_UNSIGNED_SHORT, stride,
                           offset(offsetof(GlStreamVertex, slot0)));
}

GlDevice::GlDevice(int w, int h)
    : width(w), height(h), vertexRing(kVertexStreamBytes), indexRing(kIndexStreamBytes) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    const bool clipControl =
        epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    if (clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    limits.remapDepth = !clipControl;
    programs = std::make_unique<GlProgramCache>(limits);
    batch = std::make_unique<GlBatch>();
    for (auto& b : chainBatches)
        b = std::make_unique<GlBatch>();
    // Room for the runs of passes the demo folds (its water grid has 121
    // vertices), so folding one allocates nothing.
    chainVertexData.reserve(4096);
    arrays = std::make_unique<GlTextureArrays>();

    // The shaders dither when DITHERENABLE asks for it; GL's own is off.
    glDisable(GL_DITHER);
    glCullFace(GL_BACK);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    pointVertexAttributes(sizeof(GlStreamVertex));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexRing.capacity()), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexRing.capacity()), nullptr,
                 GL_STREAM_DRAW);

    text = std::make_unique<GlTextRenderer>();
    firstUploads.reserve(1024);
    // Room for every combination the demo draws, so noting one allocates nothing.
    noted.reserve(1024);
}

GlDevice::~GlDevice() {
    // Children that outlive the device keep working on their own memory.
    for (GlDeviceChild* child : std::vector<GlDeviceChild*>(children.begin(), children.end()))
        child->deviceGone();
    children.clear();
    text.reset();
    programs.reset();
    arrays.reset();
    for (auto& [key, sampler] : samplers)
        glDeleteSamplers(1, &sampler);
    for (size_t i = 0; i < fenceCount; ++i)
        glDeleteSync(fences[i].fence);
    for (const ChainProgram& c : chainPrograms)
        glDeleteProgram(c.program.id);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    if (chainVao) glDeleteVertexArrays(1, &chainVao);
}

// ---------------------------------------------------------------- children

void GlDevice::attach(GlDeviceChild* child) {
    children.insert(child);
}

void GlDevice::detach(GlDeviceChild* child) {
    children.erase(child);
    if (auto* m = dynamic_cast<GlMaterial*>(child)) {
        std::erase(materials, m);
        dirty = true;
    } else if (auto* v = dynamic_cast<GlViewport*>(child)) {
        std::erase(viewports, v);
        if (currentViewport == v) currentViewport = nullptr;
        dirty = true;
    } else if (auto* l = dynamic_cast<GlLight*>(child)) {
        for (GlViewport* vp : viewports)
            std::erase(vp->lights, l);
        dirty = true;
    }
}

void GlDevice::textureChanging(const GlSurface* texture) {
    if ((!batch->empty() && batch->uses(texture)) || chainUses(texture)) flush();
}

void GlDevice::forgetTexture(const GlSurface* texture) {
    textureChanging(texture);
    std::erase(firstUploads, texture);
    for (auto& t : shadow.textures)
        if (t == static_cast<const Direct3DTexture*>(texture)) t = nullptr;
    textureBindingLost();
}

// ---------------------------------------------------------------- creation

HRESULT GlDevice::CreateSurface(const DDSURFACEDESC2& desc,
                                std::unique_ptr<DirectDrawSurface>& surface) {
    if (HRESULT hr = checkSurface(desc, uint32_t(maxTextureSize), uint32_t(maxTextureSize)))
        return hr;
    surface = std::make_unique<GlSurface>(this, desc);
    return DD_OK;
}

HRESULT GlDevice::CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                                     std::unique_ptr<Direct3DVertexBuffer>& buffer, uint32_t) {
    if (HRESULT hr = checkVertexBuffer(desc)) return hr;
    buffer = std::make_unique<GlVertexBuffer>(desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateMaterial(std::unique_ptr<Direct3DMaterial>& material) {
    auto m = std::make_unique<GlMaterial>(this, nextMaterialHandle++);
    materials.push_back(m.get());
    material = std::move(m);
    return D3D_OK;
}

HRESULT GlDevice::CreateLight(std::unique_ptr<Direct3DLight>& light) {
    light = std::make_unique<GlLight>(this);
    return D3D_OK;
}

HRESULT GlDevice::CreateViewport(std::unique_ptr<Direct3DViewport>& viewport) {
    viewport = std::make_unique<GlViewport>(this);
    return D3D_OK;
}

HRESULT GlDevice::AddViewport(Direct3DViewport* viewport) {
    auto* v = static_cast<GlViewport*>(viewport);
    if (!v) return DDERR_INVALIDPARAMS;
    if (std::find(viewports.begin(), viewports.end(), v) == viewports.end()) viewports.push_back(v);
    return D3D_OK;
}

HRESULT GlDevice::SetCurrentViewport(Direct3DViewport* viewport) {
    auto* v = static_cast<GlViewport*>(viewport);
    if (!v || std::find(viewports.begin(), viewports.end(), v) == viewports.end())
        return D3DERR_INVALIDCURRENTVIEWPORT;
    currentViewport = v;
    dirty = true;
    return D3D_OK;
}

HRESULT GlDevice::FindZBufferFormat(DDPIXELFORMAT& format) {
    format = zBufferFormat16();
    return DD_OK;
}

HRESULT GlDevice::EvictManagedTextures() {
    return D3D_OK;
}

HRESULT GlDevice::GetCaps(D3DDEVICEDESC& hw, D3DDEVICEDESC& sw) {
    const uint32_t hwSize = hw.dwSize, swSize = sw.dwSize;
    hw = {};
    sw = {};
    hw.dwSize = hwSize;
    sw.dwSize = swSize;
    hw.dwFlags = 0x7FF;  // a hardware device: every description field is valid
    D3DPRIMCAPS caps{};
    caps.dwSize = sizeof(D3DPRIMCAPS);
    caps.dwRasterCaps =
        D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE;
    caps.dwZCmpCaps = 0xFF;
    caps.dwSrcBlendCaps = 0x3FF;
    caps.dwDestBlendCaps = 0x3FF;
    caps.dwShadeCaps = 0xFFFFFFFFu;
    caps.dwTextureCaps = 0xFFFFFFFFu;
    caps.dwTextureFilterCaps = 0xFFFFFFFFu;
    hw.dpcLineCaps = caps;
    hw.dpcTriCaps = caps;
    hw.dwDeviceZBufferBitDepth = 16;
    hw.dwMaxTextureWidth = uint32_t(maxTextureSize);
    hw.dwMaxTextureHeight = uint32_t(maxTextureSize);
    hw.dwTextureOpCaps = D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD;
    hw.wMaxTextureBlendStages = 2;
    hw.wMaxSimultaneousTextures = 2;
    return D3D_OK;
}

void GlDevice::ReserveTextures(uint32_t w, uint32_t h, uint32_t count) {
    arrays->reserve(w, h, count);
    GlSurface::reserveUploadRoom(size_t(w) * h);
}

// ---------------------------------------------------------------- frame

HRESULT GlDevice::BeginScene() {
    if (HRESULT hr = checkBeginScene(inScene)) return hr;
    inScene = true;
    sendFirstUploads();
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (HRESULT hr = checkEndScene(inScene)) return hr;
    inScene = false;
    flush();
    sendFirstUploads();
    // What the frame streamed stays untouched until its fence is reached.
    releaseFinishedFrames();
    ++frame;
    vertexRing.mark(frame);
    indexRing.mark(frame);
    if (fenceCount < kFramesInFlight)
        fences[fenceCount++] = {frame, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
    return D3D_OK;
}

void GlDevice::releaseFinishedFrames() {
    size_t done = 0;
    while (done < fenceCount) {
        const GLenum state = glClientWaitSync(fences[done].fence, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) break;
        vertexRing.release(fences[done].frame);
        indexRing.release(fences[done].frame);
        glDeleteSync(fences[done].fence);
        ++done;
    }
    std::copy(fences + done, fences + fenceCount, fences);
    fenceCount -= done;
}

void GlDevice::sendFirstUploads() {
    if (firstUploads.empty()) return;
    // At least one texture a frame, however large; a texture a draw has
    // already sent is only taken off the queue.
    size_t texels = 0, taken = 0;
    while (taken < firstUploads.size() && texels < kFirstUploadTexels) {
        GlSurface* texture = firstUploads[taken++];
        if (!texture->isStale()) continue;
        texture->refresh();
        texels += size_t(texture->width()) * texture->height();
    }
    firstUploads.erase(firstUploads.begin(), firstUploads.begin() + std::ptrdiff_t(taken));
}

// ---------------------------------------------------------------- state

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (HRESULT hr = checkRenderState(state, value)) return hr;
    if (shadow.renderStates[state] != value) {
        shadow.renderStates[state] = value;
        dirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t& value) {
    if (HRESULT hr = checkRenderState(state)) return hr;
    value = shadow.renderStates[state];
    return D3D_OK;
}

HRESULT GlDevice::SetLightState(D3DLIGHTSTATETYPE state, uint32_t value) {
    if (HRESULT hr = checkLightState(state, value)) return hr;
    if (shadow.lightStates[state] != value) {
        shadow.lightStates[state] = value;
        dirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetLightState(D3DLIGHTSTATETYPE state, uint32_t& value) {
    if (HRESULT hr = checkLightState(state)) return hr;
    value = shadow.lightStates[state];
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       uint32_t value) {
    if (HRESULT hr = checkStageState(stage, type, value)) return hr;
    if (shadow.stageStates[stage][type] != value) {
        shadow.stageStates[stage][type] = value;
        dirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       uint32_t& value) {
    if (HRESULT hr = checkStageState(stage, type)) return hr;
    value = shadow.stageStates[stage][type];
    return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) {
    if (HRESULT hr = checkTransform(type)) return hr;
    D3DMATRIX& m = shadow.transform(type);
    if (!(m == matrix)) {
        m = matrix;
        dirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) {
    if (HRESULT hr = checkTransform(type)) return hr;
    matrix = shadow.transform(type);
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(uint32_t stage, Direct3DTexture* texture) {
    if (HRESULT hr = checkTextureStage(stage)) return hr;
    // Not a batch-breaking change: the next draw takes a slot for it.
    shadow.textures[stage] = texture;
    return D3D_OK;
}

// ---------------------------------------------------------------- drawing

void GlDevice::composeCurrent() {
    const uint32_t lit = current.key.lit, primitive = current.primitive;
    compose(shadow, current);
    current.key.lit = lit;
    current.primitive = primitive;
}

void GlDevice::compose(const DeviceState& state, GlDrawState& out) {
    GlDrawInputs in;
    in.state = &state;
    in.targetWidth = width;
    in.targetHeight = height;
    if (currentViewport && currentViewport->viewportSet) in.viewport = &currentViewport->viewport;
    const uint32_t handle = state.light(D3DLIGHTSTATE_MATERIAL);
    for (GlMaterial* m : materials)
        if (m->handle == handle) in.material = &m->material;
    if (currentViewport)
        for (GlLight* l : currentViewport->lights)
            if (l->isSet) {
                in.light = &l->light;
                break;
            }
    composeDrawState(in, out);
}

HRESULT GlDevice::draw(D3DPRIMITIVETYPE type, uint32_t fvf, const uint8_t* vertices,
                       uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                       uint32_t flags) {
    if (vertexCount == 0) return D3D_OK;
    const uint32_t primitive = glPrimitiveOf(type);
    if (primitive == kNoPrimitive) return D3DERR_INVALIDPRIMITIVETYPE;
    const uint32_t lit = deviceLights(fvf, flags);

    if (dirty) {
        composeCurrent();
        dirty = false;
        compareNeeded = true;
    }
    if (current.key.lit != lit || current.primitive != primitive) {
        current.key.lit = lit;
        current.primitive = primitive;
        compareNeeded = true;
    }
    if (compareNeeded) {
        if (!batch->empty() && !sameBatch(batch->state, current)) endBatch();
        compareNeeded = false;
    }
    if (batch->empty()) {
        batch->state = current;
        batch->signature = signatureOf(type, fvf, flags);
    }

    // Each stage's texture is a layer of the stage's array; a texture of
    // another array (another size) draws the batch and starts a new one.
    TextureSlot slots[2] = {TextureSlot::None, TextureSlot::None};
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool full = false;
        for (uint32_t s = 0; s < 2 && !full; ++s) {
            if (!current.key.stageReadsTexture(s)) continue;
            auto* texture = static_cast<GlSurface*>(shadow.textures[s]);
            if (texture) texture->refresh();
            const auto slot = batch->slotFor(s, texture);
            full = !slot;
            if (slot) slots[s] = *slot;
        }
        if (!full) break;
        endBatch();
        batch->state = current;
        batch->signature = signatureOf(type, fvf, flags);
    }

    const FvfLayout layout(fvf);
    if (!batch->append(type, layout, vertices, vertexCount, indices, indexCount, slots[0],
                       slots[1]))
        return DDERR_INVALIDPARAMS;
    if (batch->vertices.size() >= kBatchVertexLimit) endBatch();
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                uint32_t vertexCount, uint32_t flags) {
    if (HRESULT hr = checkDraw(type, fvf, vertices, vertexCount)) return hr;
    return draw(type, fvf, static_cast<const uint8_t*>(vertices), vertexCount, nullptr, 0, flags);
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                                       uint32_t vertexCount, const uint16_t* indices,
                                       uint32_t indexCount, uint32_t flags) {
    if (HRESULT hr = checkDraw(type, fvf, vertices, vertexCount, indices, indexCount)) return hr;
    if (indexCount == 0) return D3D_OK;
    return draw(type, fvf, static_cast<const uint8_t*>(vertices), vertexCount, indices, indexCount,
                flags);
}

HRESULT GlDevice::DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                  uint32_t startVertex, uint32_t vertexCount, uint32_t flags) {
    auto* vb = static_cast<GlVertexBuffer*>(buffer);
    if (HRESULT hr = checkBufferDraw(type, vb, vb ? vb->fvf : 0, vb ? vb->count : 0, startVertex,
                                     vertexCount))
        return hr;
    const uint8_t* start = vb->bytes.data() + size_t(startVertex) * fvfStride(vb->fvf);
    return draw(type, vb->fvf, start, vertexCount, nullptr, 0, flags);
}

HRESULT GlDevice::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                         const uint16_t* indices, uint32_t indexCount,
                                         uint32_t flags) {
    auto* vb = static_cast<GlVertexBuffer*>(buffer);
    if (HRESULT hr = checkIndexedBufferDraw(type, vb, vb ? vb->fvf : 0, vb ? vb->count : 0, indices,
                                            indexCount))
        return hr;
    if (indexCount == 0) return D3D_OK;
    return draw(type, vb->fvf, vb->bytes.data(), vb->count, indices, indexCount, flags);
}

HRESULT GlDevice::DrawText(int x, int y, COLORREF colour, const char* string) {
    if (HRESULT hr = checkText(string)) return hr;
    flush();
    text->draw(x, y, colour, string, width, height);
    applied.valid = false;
    return D3D_OK;
}

// ---------------------------------------------------------------- GL work

HRESULT GlDevice::clearRects(uint32_t n, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour,
                             float z) {
    if (HRESULT hr = checkClear(n, rects)) return hr;
    flush();
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) bits |= GL_DEPTH_BUFFER_BIT;
    if (!bits) return D3D_OK;
    glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                 float(colour & 0xFF) / 255.0f, 1.0f);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    for (uint32_t i = 0; i < n; ++i) {
        const int x1 = std::clamp(rects[i].x1, 0, width), x2 = std::clamp(rects[i].x2, 0, width);
        const int y1 = std::clamp(rects[i].y1, 0, height), y2 = std::clamp(rects[i].y2, 0, height);
        if (x2 <= x1 || y2 <= y1) continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    }
    glDisable(GL_SCISSOR_TEST);
    applied.valid = false;
    return D3D_OK;
}

void GlDevice::applyFixedState(const GlDrawState& s) {
    using namespace gl_fixed;
    GlDrawState& a = applied.state;
    const bool all = !applied.valid;
    if (all) glBindVertexArray(vao);
    // The bits that differ from what GL has.
    const uint32_t diff = all ? ~0u : a.fixed ^ s.fixed;
    if (diff & kDepthTest)
        (s.fixed & kDepthTest) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (diff & kDepthWrite) glDepthMask((s.fixed & kDepthWrite) ? GL_TRUE : GL_FALSE);
    if (diff & kDepthFunc) glDepthFunc(depthFuncOf(s.fixed));
    if (diff & kBlend) (s.fixed & kBlend) ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if ((diff & kBlendFunc) && (s.fixed & kBlend))
        glBlendFunc(srcBlendOf(s.fixed), destBlendOf(s.fixed));
    if (diff & kCull) {
        if (const uint32_t front = cullFrontFaceOf(s.fixed)) {
            glEnable(GL_CULL_FACE);
            glFrontFace(front);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    // With blending off the factors were not set: keep the ones GL has.
    const uint32_t keep = (s.fixed & kBlend) ? 0u : kBlendFunc;
    a.fixed = (s.fixed & ~keep) | (all ? 0u : a.fixed & keep);
    const GlTargetState& t = s.target;
    GlTargetState& at = a.target;
    if (all || std::memcmp(at.viewport, t.viewport, sizeof t.viewport) != 0)
        glViewport(t.viewport[0], t.viewport[1], t.viewport[2], t.viewport[3]);
    if (all || at.depthRange[0] != t.depthRange[0] || at.depthRange[1] != t.depthRange[1])
        glDepthRange(t.depthRange[0], t.depthRange[1]);
    std::memcpy(at.viewport, t.viewport, sizeof t.viewport);
    at.depthRange[0] = t.depthRange[0];
    at.depthRange[1] = t.depthRange[1];
    if (all) {
        applied.program = 0;
        for (GLuint& u : applied.unitTexture)
            u = ~0u;
        for (GLuint& u : applied.unitSampler)
            u = ~0u;
        applied.valid = true;
    }
}

GLuint GlDevice::samplerFor(uint32_t address, uint32_t mag, uint32_t min) {
    const uint32_t key = (address & 0xFFFF) * 4 + (mag == GL_LINEAR ? 2 : 0) + (min == GL_LINEAR);
    auto it = samplers.find(key);
    if (it != samplers.end()) return it->second;
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GLint(address));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GLint(address));
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GLint(mag));
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GLint(min));
    samplers.emplace(key, s);
    return s;
}

void GlDevice::bindUnit(uint32_t unit, GLuint texture, GLuint sampler) {
    if (applied.unitTexture[unit] != texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
        applied.unitTexture[unit] = texture;
    }
    if (applied.unitSampler[unit] != sampler) {
        glBindSampler(unit, sampler);
        applied.unitSampler[unit] = sampler;
    }
}

size_t GlDevice::stream(GLenum target, GLuint buffer, GlStreamRing& ring, const void* data,
                        size_t bytes, size_t align) {
    glBindBuffer(target, buffer);
    std::optional<size_t> at = ring.take(bytes, align);
    if (!at) {
        releaseFinishedFrames();
        at = ring.take(bytes, align);
    }
    if (!at) {
        // The frames still being drawn leave no room, and waiting for them
        // would stall the frame: a new store, which the draws already
        // issued do not see. Larger, so that this happens once.
        size_t capacity = ring.capacity();
        if (capacity < kLargestStreamBytes) capacity *= 2;
        capacity = std::max(capacity, bytes * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        ring.reset(capacity);
        at = ring.take(bytes, align);
    }
    void* p = glMapBufferRange(
        target, GLintptr(*at), GLsizeiptr(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    std::memcpy(p, data, bytes);
    glUnmapBuffer(target);
    return *at;
}

GlProgramKey GlDevice::keyOf(const GlBatch& b) const {
    GlProgramKey key = b.state.key;
    for (uint32_t st = 0; st < 2; ++st)
        key.textures[st] = key.stageReadsTexture(st) ? b.textureMode(st) : GlTextureMode::None;
    // Adding a black highlight changes no pixel (the stages' colour never
    // exceeds 1): a batch without one, or lit (lighting makes none), is
    // drawn without it, three interpolated values fewer a pixel.
    if (key.lit || !b.hasSpecular) key.specular = 0;
    return key;
}

void GlDevice::flush() {
    endBatch();
    drawChain();
}

void GlDevice::endBatch() {
    if (batch->empty()) return;
    const GlProgramKey key = keyOf(*batch);
    finishSignature(*batch);
    // Chains are looked for once the device has prepared one.
    if (!preparedChains.empty()) {
        if (chain.passes > 0 && chain.passes < kMaxChainPasses &&
            chainFollows(*chainBatches[0], *batch)) {
            chain.keys[chain.passes] = key;
            chain.blends[chain.passes] = chainBlendOf(batch->signature);
            std::swap(batch, chainBatches[chain.passes++]);
            return;
        }
        drawChain();
        if (chainHeads(*batch)) {
            chain.keys[0] = key;
            chain.blends[0] = 0;
            chain.passes = 1;
            std::swap(batch, chainBatches[0]);
            return;
        }
    }
    drawBatch(*batch, key);
    batch->clear();
}

void GlDevice::drawBatch(const GlBatch& b, const GlProgramKey& key) {
    if (note(b.signature)) ++count.unpreparedSignatures;
    drawWith(b.state, key, b.arrays, b.vertices.data(), b.vertices.size(), b.indices.data(),
             b.indices.size());
    ++count.drawCalls;
}

void GlDevice::drawWith(const GlDrawState& s, const GlProgramKey& key,
                        GlTextureArray* const sampled[2], const GlStreamVertex* vertices,
                        size_t vertexCount, const uint32_t* indices, size_t indexCount) {
    const size_t before = programs->size();
    const GlProgram& p = programs->get(key);
    count.programsBuilt += programs->size() - before;

    applyFixedState(s);
    setUniforms(p, s, key);
    for (uint32_t st = 0; st < 2; ++st) {
        if (key.textures[st] == GlTextureMode::None) continue;
        bindUnit(st, sampled[st]->id(),
                 samplerFor(s.target.address[st], s.target.magFilter[st], s.target.minFilter[st]));
    }

    drawStreamed(s.primitive, vertices, vertexCount, sizeof(GlStreamVertex), indices, indexCount);
}

void GlDevice::drawStreamed(uint32_t primitive, const void* vertices, size_t vertexCount,
                            size_t stride, const uint32_t* indices, size_t indexCount) {
    // Vertex offsets stay whole vertices so the base vertex is exact.
    const size_t vat =
        stream(GL_ARRAY_BUFFER, vbo, vertexRing, vertices, vertexCount * stride, stride);
    const size_t iat = stream(GL_ELEMENT_ARRAY_BUFFER, ibo, indexRing, indices,
                              indexCount * sizeof(uint32_t), sizeof(uint32_t));
    glDrawElementsBaseVertex(primitive, GLsizei(indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(iat), GLint(vat / stride));
}

void GlDevice::setUniforms(const GlProgram& p, const GlDrawState& s, const GlProgramKey& key) {
    if (applied.program != p.id) {
        glUseProgram(p.id);
        applied.program = p.id;
    }
    const GlTransformUniforms& t = s.transform;
    glUniformMatrix4fv(p.worldView, 1, GL_FALSE, t.worldView);
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, t.proj);
    glUniform4fv(p.clipMap, 1, t.clipMap);
    if (key.lit) {
        const GlLightingUniforms& l = s.lighting;
        glUniform4fv(p.matDiffuse, 1, l.matDiffuse);
        glUniform4fv(p.matAmbient, 1, l.matAmbient);
        glUniform4fv(p.matEmissive, 1, l.matEmissive);
        glUniform3fv(p.ambient, 1, l.ambient);
        glUniform3fv(p.lightColor, 1, l.lightColor);
        glUniform3fv(p.lightPos, 1, l.lightPos);
        glUniform3fv(p.lightDir, 1, l.lightDir);
        glUniform4fv(p.lightAtt, 1, l.lightAtt);
        glUniform4fv(p.lightInfo, 1, l.lightInfo);
    }
    if (key.fog != GlFogKind::None) {
        glUniform4fv(p.fog, 1, s.fog.fog);
        glUniform3fv(p.fogColor, 1, s.fog.fogColor);
    }
}

}  // namespace qm
