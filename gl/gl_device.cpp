// GlDevice's Direct3D face: the objects it makes, the shadow of every
// state with its Get and Set, the checks every call passes first
// (d3d/device_checks.h), and the draws turned into batches: a draw's state
// is composed from the shadow and the draw joins the batch when that state
// is the batch's, or ends it. GL submission is gl/gl_device_submit.cpp,
// folding gl/gl_device_chain.cpp, preparing gl/gl_device_prepare.cpp.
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

// The stream buffers' first sizes. A frame that needs more, before the
// frames ahead of it are drawn, makes the store larger once (up to
// kLargestStreamBytes in gl/gl_device_submit.cpp, beyond which it gets a
// new store of the same size).
constexpr size_t kVertexStreamBytes = size_t(4) << 20;
constexpr size_t kIndexStreamBytes = size_t(2) << 20;

}  // namespace

// Needs a current GL context, as the capabilities are read and GL objects made here.
GlDevice::GlDevice(int w, int h)
    : width(w),
      height(h),
      caps(glCapabilities()),
      look(glLook()),
      vertexRing(kVertexStreamBytes),
      indexRing(kIndexStreamBytes) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (caps.clipControl) glApiClipControlZeroToOne();
    // Without clip control GL clips depth to -1..1 rather than Direct3D's 0..1, so the shaders
    // have to remap it. This is settled before the program cache is built from limits.
    limits.remapDepth = !caps.clipControl;
    programs = std::make_unique<GlProgramCache>(limits);
    batch = std::make_unique<GlBatch>();
    for (auto& b : chainBatches)
        b = std::make_unique<GlBatch>();
    // Room for the runs of passes the demo folds (its water grid has 121
    // vertices), so folding one allocates nothing.
    chainVertexData.reserve(4096);
    arrays = std::make_unique<GlTextureArrays>(look.mipmaps);

    // The shaders dither when DITHERENABLE asks for it; GL's own is off.
    glDisable(GL_DITHER);
    glCullFace(GL_BACK);
    // GL takes a flat colour from a primitive's last vertex by default, Direct3D lists from the
    // first. GlBatch::append orders its triangles with the first in mind.
    if (caps.firstVertexConvention) glApiFirstVertexConvention();

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    // The vertex array records the index buffer binding and the attribute pointers, so it is bound
    // first, and vbo is bound before the attributes are pointed at it.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    pointVertexAttributes(sizeof(GlStreamVertex));
    // Storage only, without data. The sizes match the rings, whose offsets must fall inside these
    // buffers.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexRing.capacity()), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexRing.capacity()), nullptr,
                 GL_STREAM_DRAW);

    text = std::make_unique<GlTextRenderer>(caps.nativeRounding);
    firstUploads.reserve(1024);
    // Room for every signature the demo draws, so noting one allocates nothing.
    noted.reserve(1024);
}

// The context must still be current, since GL objects are deleted here. The children are told
// through a copy of the set, so one that leaves it during deviceGone cannot upset the loop.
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

// The kind of child is found by dynamic_cast, so this has to be called while the object is still
// whole: from the base class's destructor the casts would give null and the lists would keep a
// dangling pointer. Setting dirty makes the next draw compose its state without the lost object.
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
        // A light may be listed in several viewports, so it is taken out of each one.
        for (GlViewport* vp : viewports)
            std::erase(vp->lights, l);
        dirty = true;
    }
}

// Waiting draws sample the texture when they are submitted, not when they are recorded. They are
// therefore drawn before its texels change, or they would show the new image.
void GlDevice::textureChanging(const GlSurface* texture) {
    if ((!batch->empty() && batch->uses(texture)) || chainUses(texture)) drawWaiting();
}

// Draws that still need the texture go out first; after that the pointers to it are removed from
// the upload list and the stages. A stage emptied this way counts as having no texture, so the
// next draw that reads it gets the slot None.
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
    // DD_OK is zero, so any other result of a check returns at once and the caller's pointer stays
    // untouched. The other methods here use the same form.
    if (HRESULT hr = checkSurface(desc, uint32_t(maxTextureSize), uint32_t(maxTextureSize)))
        return hr;
    surface = std::make_unique<GlSurface>(this, desc);
    return DD_OK;
}

// Unlike the other objects, the buffer is not given the device: it is plain memory that the draws
// convert their vertices from, and so is not among the children.
HRESULT GlDevice::CreateVertexBuffer(const D3DVERTEXBUFFERDESC& desc,
                                     std::unique_ptr<Direct3DVertexBuffer>& buffer, uint32_t) {
    if (HRESULT hr = checkVertexBuffer(desc)) return hr;
    buffer = std::make_unique<GlVertexBuffer>(desc);
    return D3D_OK;
}

HRESULT GlDevice::CreateMaterial(std::unique_ptr<Direct3DMaterial>& material) {
    auto m = std::make_unique<GlMaterial>(this, nextMaterialHandle++);
    // The caller owns the material and this list only points to it; detach takes the pointer out
    // again. The handle is how the light state D3DLIGHTSTATE_MATERIAL names the material in
    // compose.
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

// Adding a viewport twice keeps one entry. Only a viewport in this list can be made current, and
// detach looks here for the lights to remove.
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
    // dwSize is filled in by the caller, so it is saved across the zeroing. The software
    // description stays empty apart from it.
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
    // Flat shading takes the first vertex's colour, specular and alpha;
    // fog is a vertex value interpolated in either mode. Textures are
    // sampled with perspective, from one level (no mipmaps), point or
    // bilinear when magnified and when minified; a texel matching the
    // texture's colour key is not drawn while COLORKEYENABLE is on.
    caps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB |
                       D3DPSHADECAPS_SPECULARFLATRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB |
                       D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                       D3DPSHADECAPS_FOGGOURAUD;
    caps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_TRANSPARENCY;
    caps.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR |
                               D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                               D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    hw.dpcLineCaps = caps;
    hw.dpcTriCaps = caps;
    hw.dwDeviceZBufferBitDepth = 16;
    hw.dwMaxTextureWidth = uint32_t(maxTextureSize);
    hw.dwMaxTextureHeight = uint32_t(maxTextureSize);
    hw.dwTextureOpCaps = D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD;
    // Two stages match the two-element arrays used for slots, textures and array ties in draw and
    // GlBatch.
    hw.wMaxTextureBlendStages = 2;
    hw.wMaxSimultaneousTextures = 2;
    return D3D_OK;
}

void GlDevice::ReserveTextures(uint32_t w, uint32_t h, uint32_t count) {
    arrays->reserve(w, h, count);
    // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits.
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
    // The waiting draws are submitted before the rings are marked, so that everything they stream
    // belongs to this frame's mark and lies ahead of its fence.
    drawWaiting();
    sendFirstUploads();
    // What the frame streamed stays untouched until its fence is reached.
    releaseFinishedFrames();
    // The number is raised first, so both ring marks and the fence carry the same one; that number
    // ties a reached fence to the stream space it frees.
    ++frame;
    vertexRing.mark(frame);
    indexRing.mark(frame);
    // A fence is made only while one of the kFramesInFlight places is free. The call to
    // releaseFinishedFrames comes earlier so that finished frames can give up theirs.
    if (fenceCount < kFramesInFlight)
        fences[fenceCount++] = {frame, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
    return D3D_OK;
}

// ---------------------------------------------------------------- state

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    if (HRESULT hr = checkRenderState(state, value)) return hr;
    // Setting the value already held leaves dirty alone, so repeated sets neither compose the
    // state again nor put the batch at risk. The other setters below do the same. The check above
    // comes first because the state indexes the array.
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
    // Matrices are compared by value, so sending an equal matrix from another address costs
    // nothing more.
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
    // compose works from the shadow, but lit and primitive come from the draw call. They are
    // carried across so that draw can still compare them with what the last draw used.
    const uint32_t lit = current.key.lit, primitive = current.primitive;
    compose(shadow, current);
    current.key.lit = lit;
    current.primitive = primitive;
}

// Gathers what composeDrawState needs: the target size, the current viewport if it has been set,
// the material the light state names, and the viewport's lights. Whatever is absent keeps its
// default in the inputs.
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
            if (l->isSet && in.lightCount < kMaxActiveLights)
                in.lights[in.lightCount++] = &l->light;
    composeDrawState(in, out);
}

void GlDevice::keyColours() {
    // The key belongs to the texture, which may change between draws
    // without a state change.
    GlColorKeyUniforms before = current.colorKey;
    // A stage that does not read its texture passes null, so the key of a texture merely left
    // bound there cannot split a batch.
    for (uint32_t s = 0; s < 2; ++s) {
        const auto* texture = static_cast<const GlSurface*>(shadow.textures[s]);
        setColorKey(current, s,
                    texture && current.key.stageReadsTexture(s) ? texture->colorKey() : nullptr);
    }
    if (std::memcmp(&before, &current.colorKey, sizeof before) != 0) compareNeeded = true;
}

// The common path of the four primitive calls, which have checked their arguments already. State
// is composed only when dirty and compared with the batch only when something changed, so a run of
// like draws costs little more than converting vertices. The vertices are copied into the batch
// before returning, so the caller may reuse its memory at once.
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
    // Whether the device lights the vertices, and which kind of primitive they form, can differ
    // from draw to draw without a Set call, so both are tested each time.
    if (current.key.lit != lit || current.primitive != primitive) {
        setLit(current, lit);
        current.primitive = primitive;
        compareNeeded = true;
    }
    if (current.key.colorKey) keyColours();
    if (compareNeeded) {
        // The steps below rely on endBatch leaving an empty batch, which then takes the current
        // state.
        if (!batch->empty() && !sameBatch(batch->state, current)) endBatch();
        compareNeeded = false;
    }
    // The first draw fixes the state; later draws join only while theirs is the same.
    if (batch->empty()) {
        batch->state = current;
        batch->signature = signatureOf(type, fvf, flags);
    }

    // Each stage's texture is a layer of the stage's array; a texture of
    // another array (another size) draws the batch and starts a new one.
    TextureSlot slots[2] = {TextureSlot::None, TextureSlot::None};
    // Two attempts are enough. If the batch samples a 64 by 64 array and the draw brings a 256 by
    // 256 texture, slotFor refuses, the batch is drawn, and the second attempt finds no array tied
    // to the stage and takes the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool full = false;
        for (uint32_t s = 0; s < 2 && !full; ++s) {
            // A stage the state does not read keeps the slot None and ties no array, so a texture
            // left bound there cannot end the batch.
            if (!current.key.stageReadsTexture(s)) continue;
            auto* texture = static_cast<GlSurface*>(shadow.textures[s]);
            // Done before asking for the slot, which is made from the array and layer the texture
            // has at that moment.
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
    // append refuses an index at or beyond vertexCount and then adds no vertices or indices, so
    // the draws already gathered are unharmed.
    if (!batch->append(type, layout, vertices, vertexCount, indices, indexCount, slots[0],
                       slots[1]))
        return DDERR_INVALIDPARAMS;
    // Tested after the append, so a batch may pass the limit of 262144 by part of one draw: 262100
    // vertices and 100 more go out as 262200.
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
    // append takes a null list to mean the vertices in order, so a draw of no indices has to stop
    // here rather than risk drawing them all.
    if (indexCount == 0) return D3D_OK;
    return draw(type, fvf, static_cast<const uint8_t*>(vertices), vertexCount, indices, indexCount,
                flags);
}

HRESULT GlDevice::DrawPrimitiveVB(D3DPRIMITIVETYPE type, Direct3DVertexBuffer* buffer,
                                  uint32_t startVertex, uint32_t vertexCount, uint32_t flags) {
    auto* vb = static_cast<GlVertexBuffer*>(buffer);
    // vb may still be null here, so its fields are read only behind a test. The lines after the
    // check dereference it and count on null having been refused.
    if (HRESULT hr = checkBufferDraw(type, vb, vb ? vb->fvf : 0, vb ? vb->count : 0, startVertex,
                                     vertexCount))
        return hr;
    // startVertex counts vertices, not bytes: with a stride of 32, vertex 10 starts at byte 320.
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
    // The whole buffer is converted, whatever the indices use: one triangle out of a buffer of
    // 1000 vertices adds 1000 vertices and 3 indices to the batch.
    return draw(type, vb->fvf, vb->bytes.data(), vb->count, indices, indexCount, flags);
}

HRESULT GlDevice::DrawText(int x, int y, COLORREF colour, const char* string) {
    if (HRESULT hr = checkText(string)) return hr;
    flush();  // the text is drawn over the kept colour clear
    text->draw(x, y, colour, string, width, height);
    // The text renderer issues GL calls of its own, so the record of applied state can no longer
    // be relied on and the next batch has to set its state afresh.
    applied.valid = false;
    return D3D_OK;
}

// ---------------------------------------------------------------- clearing

HRESULT GlDevice::clearRects(uint32_t n, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour,
                             float z) {
    if (HRESULT hr = checkClear(n, rects)) return hr;
    // Draws recorded before the clear must reach the target before it. The clear itself is only
    // noted here and done when something needs it.
    drawWaiting();
    const bool clearsColour = flags & D3DCLEAR_TARGET, clearsDepth = flags & D3DCLEAR_ZBUFFER;
    if (!clearsColour && !clearsDepth) return D3D_OK;
    clearRectsTaken.clear();
    bool whole = false;
    for (uint32_t i = 0; i < n; ++i) {
        // At a width of 640, a rectangle from 600 to 700 is cut to 600..640, while one from 700 to
        // 800 becomes 640..640 and is dropped as empty.
        const int x1 = std::clamp(rects[i].x1, 0, width), x2 = std::clamp(rects[i].x2, 0, width);
        const int y1 = std::clamp(rects[i].y1, 0, height), y2 = std::clamp(rects[i].y2, 0, height);
        if (x2 <= x1 || y2 <= y1) continue;
        clearRectsTaken.push_back({x1, y1, x2, y2});
        // One rectangle has to cover the target by itself; several that cover it together still
        // count as a partial clear.
        whole = whole || (x1 == 0 && y1 == 0 && x2 == width && y2 == height);
    }
    if (clearRectsTaken.empty()) return D3D_OK;
    if (clearsColour) keepClear(keptColour, clearRectsTaken, whole, colour, z);
    if (clearsDepth) keepClear(keptDepth, clearRectsTaken, whole, colour, z);
    return D3D_OK;
}

void GlDevice::keepClear(KeptClear& kept, const std::vector<ClearRect>& rects, bool whole,
                         D3DCOLOR colour, float z) {
    // A partial clear over a kept one lands after it; a whole one leaves
    // nothing of it to see.
    if (!whole && !kept.rects.empty()) doKeptClears(&kept == &keptColour, &kept == &keptDepth);
    // What is kept is replaced, not added to. After a whole red clear and a partial blue one, the
    // red has just been done in GL and only the blue is kept.
    kept.rects = rects;
    kept.colour = colour;
    kept.z = z;
}

void GlDevice::doKeptClears(bool colour, bool depth) {
    // From here on each flag means both asked for and kept, so a call with nothing waiting touches
    // no GL state.
    colour = colour && !keptColour.rects.empty();
    depth = depth && !keptDepth.rects.empty();
    if (!colour && !depth) return;
    // glClear obeys the depth mask and the scissor box. A batch may have left depth writes off, in
    // which case the depth clear would do nothing.
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    auto clear = [&](const KeptClear& kept, GLbitfield bits) {
        // The colour holds red, green and blue from bit 16 down: 0xFF8000 becomes 1.0, about 0.502
        // and 0.0. Its own alpha byte is ignored and 1 is used.
        glClearColor(float((kept.colour >> 16) & 0xFF) / 255.0f,
                     float((kept.colour >> 8) & 0xFF) / 255.0f, float(kept.colour & 0xFF) / 255.0f,
                     1.0f);
        glApiClearDepth(std::clamp(kept.z, 0.0f, 1.0f));
        for (const ClearRect& r : kept.rects) {
            glScissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
            glClear(bits);
        }
    };
    // Both buffers kept from one clear are cleared together.
    if (colour && depth && keptColour.rects == keptDepth.rects && keptColour.z == keptDepth.z &&
        keptColour.colour == keptDepth.colour) {
        clear(keptColour, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        if (colour) clear(keptColour, GL_COLOR_BUFFER_BIT);
        if (depth) clear(keptDepth, GL_DEPTH_BUFFER_BIT);
    }
    // Emptying the list marks the clear as done, so it is not repeated over later draws.
    if (colour) keptColour.rects.clear();
    if (depth) keptDepth.rects.clear();
    glDisable(GL_SCISSOR_TEST);
    applied.valid = false;
}

// Adding a source to black gives the source itself, so such a batch comes out the same as if it
// had replaced the target. This needs one kept rectangle over the whole target, a colour of zero
// apart from alpha, and both blend factors at one.
bool GlDevice::addsOntoKeptBlack(const GlBatch& b) const {
    const ClearRect whole{0, 0, width, height};
    const uint32_t f = b.state.fixed;
    return keptColour.rects.size() == 1 && keptColour.rects[0] == whole &&
           (keptColour.colour & 0xFFFFFF) == 0 && (f & gl_fixed::kBlend) &&
           srcBlendOf(f) == GL_ONE && destBlendOf(f) == GL_ONE;
}

bool GlDevice::writesWithoutReading(uint32_t fixed) {
    // Every fragment is written, whatever the target held: no depth test
    // (or one that always passes) and no blending (or one that keeps only
    // the source).
    const bool depthPasses = !(fixed & gl_fixed::kDepthTest) || depthFuncOf(fixed) == GL_ALWAYS;
    const bool replaces = !(fixed & gl_fixed::kBlend) ||
                          (srcBlendOf(fixed) == GL_ONE && destBlendOf(fixed) == GL_ZERO);
    return depthPasses && replaces;
}

void GlDevice::doClearsFor(const GlBatch& b) {
    // With the depth test off GL neither reads nor writes depth, so the kept depth clear can wait
    // for a batch that tests it. Colour is always needed.
    doKeptClears(true, b.state.fixed & gl_fixed::kDepthTest);
}

}  // namespace qm
