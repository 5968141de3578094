/*
 * Turns a program key into a linked GL program and remembers it. get reduces the key with
 * glProgramTextKey, packs it to 64 bits and probes a hash table; on a miss it generates both
 * texts, compiles, links and looks up the uniform locations before filling the slot. Building and
 * destroying both need the GL context current. The two text buffers are reused from build to
 * build.
 */
#include "gl/gl_program_cache.h"

#include <stdexcept>
#include <string>

#include "d3d/d3d.h"

namespace qm {

namespace {

// Room for this many programs before the table grows, and for texts this
// long before the buffers do.
constexpr size_t kTableSlots = 512;
constexpr size_t kTextBytes = 16384;

// Folds the high bits into the low ones. slotOf keeps only the low bits, so without this, keys
// that differ only high up would start at the same slot.
uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return x;
}

GLuint compile(GLenum type, const char* text) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log + "\n" + text);
    }
    return shader;
}

// An argument the operation never reads, cleared (D3DTA_DIFFUSE).
void clearUnread(uint32_t op, uint32_t& arg1, uint32_t& arg2) {
    if (op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG2) arg1 = 0;
    if (op == D3DTOP_DISABLE || op == D3DTOP_SELECTARG1) arg2 = 0;
}

}  // namespace

GlProgramKey glProgramTextKey(const GlProgramKey& key) {
    GlProgramKey k = key;
    if (k.fog != GlFogKind::Vertex) k.rangeFog = 0;
    const uint32_t active = key.activeStages();
    for (uint32_t st = 0; st < 2; ++st) {
        GlStageKey& s = k.stages[st];
        if (st < active) {
            // A disabled colour operation ends the cascade, so only
            // evaluated stages have their own.
            clearUnread(s.colorOp, s.colorArg1, s.colorArg2);
            clearUnread(s.alphaOp, s.alphaArg1, s.alphaArg2);
            continue;
        }
        // With stage 0 disabled both stages land here, so whatever stage 1 held, apart from its
        // coordinate index, no longer tells two keys apart.
        const uint32_t texCoordIndex = s.texCoordIndex;
        s = GlStageKey{};
        s.colorOp = D3DTOP_DISABLE;
        s.texCoordIndex = texCoordIndex;
        k.textures[st] = GlTextureMode::None;
    }
    return k;
}

GLuint glBuildProgram(const char* vertex, const char* fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps its attached shaders alive and GL frees them along with it, so deleting
    // them here also covers the failed link below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("program does not link: ") + log);
    }
    return program;
}

GlProgramCache::GlProgramCache(const GlShaderLimits& l) : limits(l), slots(kTableSlots) {
    vertexText.reserve(kTextBytes);
    fragmentText.reserve(kTextBytes);
}

GlProgramCache::~GlProgramCache() {
    for (const Slot& s : slots)
        if (s.used) glDeleteProgram(s.program.id);
}

// Returns the key's slot, or the empty one where it belongs. Probing wraps with the mask, 511 for
// 512 slots, which needs a power-of-two size; the loop relies on empty slots remaining.
GlProgramCache::Slot& GlProgramCache::slotOf(uint64_t packed) {
    const size_t mask = slots.size() - 1;
    for (size_t i = mix(packed) & mask;; i = (i + 1) & mask)
        if (!slots[i].used || slots[i].key == packed) return slots[i];
}

// Each used entry is probed again, since the wider mask can change its place. The slots move, so
// references returned by earlier get calls no longer hold.
void GlProgramCache::enlarge() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    for (const Slot& s : old)
        if (s.used) slotOf(s.key) = s;
}

const GlProgram& GlProgramCache::get(const GlProgramKey& given) {
    const GlProgramKey key = glProgramTextKey(given);
    const uint64_t packed = key.packed();
    Slot* slot = &slotOf(packed);
    if (slot->used) return slot->program;
    // With 512 slots the 256th program still fits (512 > 512 is false); the 257th doubles the
    // table to 1024.
    if ((count + 1) * 2 > slots.size()) {
        enlarge();
        slot = &slotOf(packed);
    }
    // build may throw. The slot is marked used only afterwards, so a failed key stays absent and
    // is tried again next time.
    slot->program = build(key);
    slot->key = packed;
    slot->used = true;
    ++count;
    return slot->program;
}

GlProgram GlProgramCache::build(const GlProgramKey& key) {
    glVertexSource(key, limits, vertexText);
    glFragmentSource(key, limits, fragmentText);
    return glProgramOf(glBuildProgram(vertexText.c_str(), fragmentText.c_str()), 2);
}

GlProgram glProgramOf(GLuint id, int units) {
    GlProgram p;
    p.id = id;
    // The result is -1 for a uniform the linked program does not use; glUniform calls ignore that
    // location.
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.worldView = loc("uWorldView");
    p.proj = loc("uProj");
    p.clipMap = loc("uClipMap");
    p.matDiffuse = loc("uMatDiffuse");
    p.matAmbient = loc("uMatAmbient");
    p.matEmissive = loc("uMatEmissive");
    p.ambient = loc("uAmbient");
    p.lightColor = loc("uLightColor");
    p.lightPos = loc("uLightPos");
    p.lightDir = loc("uLightDir");
    p.lightAtt = loc("uLightAtt");
    p.lightInfo = loc("uLightInfo");
    p.matSpecular = loc("uMatSpecular");
    p.lights = loc("uLights");
    p.lightCount = loc("uLightCount");
    p.fog = loc("uFog");
    p.colorKeyLow = loc("uColorKeyLow");
    p.colorKeyHigh = loc("uColorKeyHigh");
    p.fogColor = loc("uFogColor");
    // glUniform1i acts on the program in use, so this must come before the sampler loop.
    glUseProgram(p.id);
    for (int unit = 0; unit < units; ++unit) {
        const std::string name = "uTex" + std::to_string(unit);
        const GLint l = glGetUniformLocation(p.id, name.c_str());
        if (l >= 0) glUniform1i(l, unit);
    }
    return p;
}

}  // namespace qm
