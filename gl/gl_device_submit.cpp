// GlDevice's GL submission: what it has GL do, and what it knows GL has.
// A batch becomes one upload into the stream rings and one draw with its
// program, uniforms, fixed state and samplers, each set only where it
// differs from what the device last applied (`applied`); the frames' fences
// say when the rings may be written again; new textures go up a share a
// frame (sendFirstUploads).
#include <algorithm>
#include <cstring>
#include <optional>

#include "gl/gl_device.h"
#include "gl/gl_single_cover.h"
#include "gl/gl_surface.h"

namespace qm {

namespace {

// Texels of new textures sent at the start and again at the end of a frame:
// a few milliseconds of widening and copying each time, so that a scene
// entry's textures, and those made while loading, go up over the frames
// before they are drawn rather than all in the first frame that draws them.
// Writing an array makes the rasteriser first finish the draws already
// issued: at the start of a frame there are none, at its end presenting
// waits for them anyway, but in the middle of a frame (a texture first sent
// by its draw) the wait can cost more than the copy at 1920x1080.
constexpr size_t kFirstUploadTexels = size_t(1) << 20;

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
void GlDevice::pointVertexAttributes(GLsizei stride) const {
    const GLint colourSize = caps.bgraFetch ? kGlBgraSize : 4;
    auto offset = [](size_t o) { return reinterpret_cast<const void*>(o); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, nx)));
    // Colours are 0xAARRGGBB words: in memory B, G, R, A.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, colourSize, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offset(offsetof(GlStreamVertex, diffuse)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, colourSize, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          offset(offsetof(GlStreamVertex, specular)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GlStreamVertex, u0)));
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 2, GL_UNSIGNED_SHORT, stride,
                           offset(offsetof(GlStreamVertex, slot0)));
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
        glApiDepthRange(t.depthRange[0], t.depthRange[1]);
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
    if (look.mipmaps) min = min == GL_LINEAR ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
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
    if (!caps.mappedBuffers) {
        glBufferSubData(target, GLintptr(*at), GLsizeiptr(bytes), data);
        return *at;
    }
    void* p = glApiMapBufferRange(
        target, GLintptr(*at), GLsizeiptr(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    std::memcpy(p, data, bytes);
    glApiUnmapBuffer(target);
    return *at;
}

GlProgramKey GlDevice::keyOf(const GlBatch& b) const {
    GlProgramKey key = b.state.key;
    for (uint32_t st = 0; st < 2; ++st)
        key.textures[st] = key.stageReadsTexture(st) ? b.textureMode(st) : GlTextureMode::None;
    // Adding a black highlight changes no pixel (the stages' colour never
    // exceeds 1): a batch without one, or lit without a highlight, is
    // drawn without it, three interpolated values fewer a pixel.
    if (key.lit ? !key.litSpecular : !b.hasSpecular) key.specular = 0;
    roundAsNative(key, b.state.fixed);
    applyLook(key);
    return key;
}

void GlDevice::applyLook(GlProgramKey& key) const {
    // An 8-bit target keeps the colour as computed, and a texture with mip
    // levels picks them by the pixel's footprint.
    if (look.eightBitTarget) key.dither = key.write565 = 0;
    if (look.mipmaps)
        for (uint32_t st = 0; st < 2; ++st)
            if (key.textures[st] != GlTextureMode::None) key.stages[st].derivativeSampling = 1;
}

void GlDevice::roundAsNative(GlProgramKey& key, uint32_t fixed) const {
    // A write that blends otherwise than by adding is left as the target
    // computes it: the stored value is not an exact 5-6-5 value to begin with.
    const bool adds = srcBlendOf(fixed) == GL_ONE && destBlendOf(fixed) == GL_ONE;
    key.write565 = !caps.nativeRounding && (!(fixed & gl_fixed::kBlend) || adds);
}

void GlDevice::drawBatch(const GlBatch& b, const GlProgramKey& key) {
    if (note(b.signature)) ++count.unpreparedSignatures;
    // Added onto black, each pixel once, a picture is the picture drawn
    // opaque, without reading what the target holds.
    const bool opaque = addsOntoKeptBlack(b) && coversEachPixelOnce(b);
    // A kept colour clear that the batch overwrites everywhere is never seen;
    // a colour key leaves the cleared colour under its keyed texels.
    if (!keptColour.rects.empty() && !key.colorKey &&
        (opaque || writesWithoutReading(b.state.fixed)) && coversTarget(b, width, height))
        keptColour.rects.clear();
    doClearsFor(b);
    if (opaque) {
        GlDrawState s = b.state;
        s.fixed &= ~gl_fixed::kBlend;
        drawWith(s, key, b.arrays, b.vertices.data(), b.vertices.size(), b.indices.data(),
                 b.indices.size());
    } else {
        drawWith(b.state, key, b.arrays, b.vertices.data(), b.vertices.size(), b.indices.data(),
                 b.indices.size());
    }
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
    const uint32_t base = uint32_t(vat / stride);
    if (!caps.baseVertex && base != 0) {
        // The indices go up moved by the base vertex instead.
        movedIndices.resize(indexCount);
        for (size_t i = 0; i < indexCount; ++i)
            movedIndices[i] = indices[i] + base;
        indices = movedIndices.data();
    }
    const size_t iat = stream(GL_ELEMENT_ARRAY_BUFFER, ibo, indexRing, indices,
                              indexCount * sizeof(uint32_t), sizeof(uint32_t));
    glApiDrawElementsBaseVertex(primitive, GLsizei(indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(iat),
                                caps.baseVertex ? GLint(base) : 0);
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
        if (key.manyLights || key.litSpecular) {
            glUniform4fv(p.matSpecular, 1, l.matSpecular);
            glUniform4fv(p.lights, GLsizei(5 * kMaxActiveLights), l.lights[0].color);
            glUniform1i(p.lightCount, l.lightCount);
        } else {
            const GlLightUniforms& one = l.lights[0];
            glUniform3fv(p.lightColor, 1, one.color);
            glUniform3fv(p.lightPos, 1, one.pos);
            glUniform3fv(p.lightDir, 1, one.dir);
            glUniform4fv(p.lightAtt, 1, one.att);
            glUniform4fv(p.lightInfo, 1, one.info);
        }
    }
    if (key.colorKey) {
        glUniform4fv(p.colorKeyLow, 2, s.colorKey.low[0]);
        glUniform4fv(p.colorKeyHigh, 2, s.colorKey.high[0]);
    }
    if (key.fog != GlFogKind::None) {
        glUniform4fv(p.fog, 1, s.fog.fog);
        glUniform3fv(p.fogColor, 1, s.fog.fogColor);
    }
}

}  // namespace qm
