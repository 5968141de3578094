// The 3D device on OpenGL 3.3 core. It keeps a shadow of every state and
// turns draws into GL work only when it must: consecutive draws whose state
// allows it are gathered into one batch (see GlBatch), which is drawn when a
// state that changes the program, the GL state or a uniform changes, when a
// texture the batch uses is rewritten, before a clear, text, present or
// read-back, and at EndScene. A batch that can begin or continue a chain of
// passes over one geometry (gl/gl_pass_chain.h) waits until the chain ends,
// and a chain it has prepared is drawn as one.
//
// Construct it with a GL 3.3 core context current and the target
// framebuffer bound; it draws into whatever framebuffer is bound.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "d3d/device3d.h"
#include "d3d/device_state.h"
#include "gl/gl_batch.h"
#include "gl/gl_draw_state.h"
#include "gl/gl_look.h"
#include "gl/gl_pass_chain.h"
#include "gl/gl_program_cache.h"
#include "gl/gl_stream_ring.h"
#include "gl/gl_texture_array.h"

namespace qm {

class GlDeviceChild;
class GlMaterial;
class GlLight;
class GlSurface;
class GlViewport;
class GlTextRenderer;

// The GL primitive a batch of draws of this type is drawn as, kNoPrimitive
// for a value that is no primitive type (GL_POINTS is 0).
constexpr uint32_t kNoPrimitive = ~0u;
uint32_t glPrimitiveOf(D3DPRIMITIVETYPE type);

// How many GL draw calls the device has issued, for the benchmark.
struct GlDeviceCounters {
    uint64_t drawCalls = 0;
    uint64_t programsBuilt = 0;
    uint64_t preparedDraws = 0;  // PrepareDraw calls that drew (an empty triangle)
    // Signatures (and folded runs of them) first met by a real draw rather
    // than prepared ahead: each made that draw wait for the rasteriser to
    // build its code.
    uint64_t unpreparedSignatures = 0;
    uint64_t foldedChains = 0;  // chains of passes drawn as one draw
};

class GlDevice : public Direct3DDevice {
  public:
    GlDevice(int targetWidth, int targetHeight);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Draws whatever is batched or waits in a chain, and a colour clear
    // still kept. Contexts call it before presenting or reading the back
    // buffer (a kept depth clear stays kept: neither reads depth).
    void flush();
    // Forget what GL state the device believes is set (after GL work of
    // someone else on the same context).
    void invalidateGlState() { applied.valid = false; }
    const GlDeviceCounters& counters() const { return count; }
    int targetWidth() const { return width; }
    int targetHeight() const { return height; }
    // Draws into a target of this size from now on (between frames: a render
    // scale changed); what is batched and the clears still kept are done at
    // the old size first.
    void resizeTarget(int w, int h) {
        flush();
        doKeptClears(true, true);
        width = w;
        height = h;
        dirty = true;
    }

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
    void ReserveTextures(uint32_t width, uint32_t height, uint32_t count) override;
    // gl/gl_device_prepare.cpp: one draw that covers no pixel, with the
    // program, GL state, samplers and a texture array of the signature's
    // shape, so that the rasteriser builds its code for that combination
    // now; the device's own states are left as they were.
    bool PrepareDraw(const DrawSignature& signature) override;
    // gl/gl_device_chain.cpp: the same for the chain program of these
    // passes, after asking once whether the target blends as it computes.
    bool PrepareChain(std::span<const DrawSignature> passes) override;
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

    // ---- for the device's own objects
    void attach(GlDeviceChild* child);
    void detach(GlDeviceChild* child);
    void stateChanged() { dirty = true; }
    void textureChanging(const GlSurface* texture);
    void textureBindingLost() { applied.valid = false; }
    GlTextureArrays& textureArrays() { return *arrays; }
    void forgetTexture(const GlSurface* texture);
    // A texture whose pixels never went up: sent at the start or end of a
    // frame before a draw needs them (see sendFirstUploads).
    void queueFirstUpload(GlSurface* texture) { firstUploads.push_back(texture); }
    HRESULT clearRects(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour,
                       float z);

  private:
    // ---- the Direct3D face (gl/gl_device.cpp): the shadow, the objects,
    // the draws turned into batches
    HRESULT draw(D3DPRIMITIVETYPE type, uint32_t fvf, const uint8_t* vertices, uint32_t vertexCount,
                 const uint16_t* indices, uint32_t indexCount, uint32_t flags);
    void composeCurrent();
    // The colour keys of the textures the next draw reads, into `current`.
    void keyColours();
    void compose(const DeviceState& state, GlDrawState& out);

    int width, height;
    DeviceState shadow;
    bool dirty = true;
    bool compareNeeded = true;
    bool inScene = false;
    GlDrawState current;
    std::unique_ptr<GlBatch> batch;
    std::unordered_set<GlDeviceChild*> children;
    std::vector<GlMaterial*> materials;
    std::vector<GlViewport*> viewports;
    GlViewport* currentViewport = nullptr;
    uint32_t nextMaterialHandle = 1;
    GLint maxTextureSize = 2048;
    GlDeviceCounters count;

    // ---- GL submission (gl/gl_device_submit.cpp)
    // The program key a batch is drawn with: its texture modes, and no
    // highlight where none can show.
    GlProgramKey keyOf(const GlBatch& b) const;
    // Sets key.write565 for a draw with these gl_fixed bits.
    void roundAsNative(GlProgramKey& key, uint32_t fixed) const;
    // The enhanced look's part of a finished key (its texture modes set).
    void applyLook(GlProgramKey& key) const;
    void drawBatch(const GlBatch& b, const GlProgramKey& key);
    // Draws with a state block, a finished program key (its texture modes
    // set) and the arrays its stages sample.
    void drawWith(const GlDrawState& s, const GlProgramKey& key, GlTextureArray* const sampled[2],
                  const GlStreamVertex* vertices, size_t vertexCount, const uint32_t* indices,
                  size_t indexCount);
    void setUniforms(const GlProgram& p, const GlDrawState& s, const GlProgramKey& key);
    void pointVertexAttributes(GLsizei stride) const;
    // Streams the vertices and list indices and draws them.
    void drawStreamed(uint32_t primitive, const void* vertices, size_t vertexCount, size_t stride,
                      const uint32_t* indices, size_t indexCount);
    void applyFixedState(const GlDrawState& s);
    void bindUnit(uint32_t unit, GLuint texture, GLuint sampler);
    GLuint samplerFor(uint32_t address, uint32_t mag, uint32_t min);
    void sendFirstUploads();
    size_t stream(GLenum target, GLuint buffer, GlStreamRing& ring, const void* data, size_t bytes,
                  size_t align);
    void releaseFinishedFrames();
    // Clears are kept until a draw needs the buffer they clear: the colour
    // one until the first draw or text of the frame or a flush, the depth
    // one until the first depth-tested draw (GL neither reads nor writes
    // depth without the test), so a frame that draws nothing depth-tested
    // never fills it. A later clear of the whole target replaces a kept
    // one of the same buffer; a partial one does the kept one first.
    struct ClearRect {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const ClearRect&) const = default;
    };
    struct KeptClear {
        std::vector<ClearRect> rects;  // empty: none kept
        D3DCOLOR colour = 0;
        float z = 1;
    };
    void keepClear(KeptClear& kept, const std::vector<ClearRect>& rects, bool whole,
                   D3DCOLOR colour, float z);
    // Does the kept clears of the buffers asked for.
    void doKeptClears(bool colour, bool depth);
    // Does the kept clears a batch about to be drawn needs.
    void doClearsFor(const GlBatch& b);
    // Whether the batch adds (ONE, ONE) onto a kept clear of the whole
    // target to black, the frame's first draw.
    bool addsOntoKeptBlack(const GlBatch& b) const;
    // Whether a draw with these fixed states writes each fragment it makes
    // without reading the target (a draw that also covers the whole target
    // leaves nothing of a kept colour clear to see).
    static bool writesWithoutReading(uint32_t fixed);
    KeptClear keptColour, keptDepth;
    std::vector<ClearRect> clearRectsTaken;

    GlCapabilities caps;
    GlLook look;  // the look chosen when the device was made
    GlShaderLimits limits;
    std::unique_ptr<GlProgramCache> programs;
    std::unique_ptr<GlTextRenderer> text;
    std::unique_ptr<GlTextureArrays> arrays;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GlStreamRing vertexRing, indexRing;
    // The fences of frames the rasteriser may still be drawing, oldest
    // first; a frame with no room here is covered by the next one's.
    struct FrameFence {
        uint64_t frame = 0;
        GLsync fence = nullptr;
    };
    static constexpr size_t kFramesInFlight = 4;
    FrameFence fences[kFramesInFlight];
    size_t fenceCount = 0;
    uint64_t frame = 0;
    std::unordered_map<uint32_t, GLuint> samplers;
    // What GL has: the state last applied, the program and unit bindings.
    struct Applied {
        bool valid = false;
        GlDrawState state;
        GLuint program = 0;
        GLuint unitTexture[32] = {};
        GLuint unitSampler[32] = {};
    } applied;
    // Textures made but not yet sent, oldest first.
    std::vector<GlSurface*> firstUploads;
    // Indices moved by their base vertex, where draws take none.
    std::vector<uint32_t> movedIndices;

    // ---- what is made ready, by signature (gl/gl_device_prepare.cpp)
    // Notes a signature drawn or prepared; false when it was noted before.
    bool note(const DrawSignature& s);
    // The signature of a draw beginning the batch, made with the shadow.
    DrawSignature signatureOf(D3DPRIMITIVETYPE type, uint32_t fvf, uint32_t flags) const;
    // The batch's signature once all its draws are in: no highlight where
    // none of them has one, each sampled stage's shape from its array.
    static void finishSignature(GlBatch& b);
    // Sets identity transforms in `s` and returns a vertex that, drawn
    // with them, covers no pixel: a prepare's draw.
    static GlStreamVertex behindFarPlane(GlDrawState& s);
    // A signature's draw state, program key (texture modes set) and a
    // texture array of each sampled stage's shape; false for no primitive.
    bool readyFor(const DrawSignature& signature, GlDrawState& ready, GlProgramKey& key,
                  GlTextureArray* sampled[2]);
    GlTextureArray* arrayShaped(uint8_t shape);

    std::vector<DrawSignature> noted;  // sorted
    // A small array of each texture shape, for preparing draws of a shape
    // no texture has yet.
    std::unique_ptr<GlTextureArray> shapedArrays[8];

    // ---- folding chains of passes (gl/gl_device_chain.cpp)
    // Draws whatever is batched or waits in a chain (flush without the
    // kept colour clear).
    void drawWaiting();
    // Ends the batch: it joins the waiting chain, begins one, or is drawn.
    void endBatch();
    // Draws the waiting chain: its longest prepared run of passes as one
    // draw, the others each on its own.
    void drawChain();
    bool chainUses(const GlSurface* texture) const;
    const GlProgram& chainProgram(const GlChainKey& key);
    void drawChainWith(const GlChainKey& key, const GlDrawState& first,
                       const GlDrawState* const states[], GlTextureArray* const sampled[],
                       const GlChainVertex* vertices, size_t vertexCount, const uint32_t* indices,
                       size_t indexCount);

    // The chain waiting to be drawn: its passes' batches and keys.
    GlChainKey chain;
    std::unique_ptr<GlBatch> chainBatches[kMaxChainPasses];
    std::vector<GlChainVertex> chainVertexData;
    // The chains prepared: their passes' signatures.
    struct PreparedChain {
        uint32_t passes = 0;
        DrawSignature signatures[kMaxChainPasses];
        bool operator==(const PreparedChain&) const = default;
    };
    std::vector<PreparedChain> preparedChains;
    struct ChainProgram {
        GlChainKey key;
        GlProgram program;
    };
    std::vector<ChainProgram> chainPrograms;
    int chainBlendMatches = -1;  // not asked yet
    GLuint chainVao = 0;
};

}  // namespace qm
