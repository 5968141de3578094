// Everything a batch of draws must share: the program key, the fixed-function
// GL state and the uniform values, kept in the groups a comparison needs.
// Depth, blend and cull are one word of bits, so the device finds what
// changed with one XOR. The uniforms are grouped by the programs that read
// them: the lighting values matter only to lit programs and the fog values
// only to fogged ones, so a material or light change between pre-lit draws
// leaves them in one batch. Textures are not in it: they go to slots.
#pragma once

#include <cstdint>

#include "d3d/device_state.h"
#include "gl/gl_program_key.h"

namespace qm {

// The bits of GlDrawState::fixed. Compare functions and blend factors are
// kept as their D3D values and turned into GL enums when they are applied.
namespace gl_fixed {
constexpr uint32_t kDepthTest = 1u << 0;
constexpr uint32_t kDepthWrite = 1u << 1;
constexpr uint32_t kDepthFuncShift = 2;  // 4 bits, D3DCMP_*
constexpr uint32_t kDepthFunc = 0xFu << kDepthFuncShift;
constexpr uint32_t kBlend = 1u << 6;
constexpr uint32_t kSrcBlendShift = 7;  // 4 bits, D3DBLEND_* (0 with blending off)
constexpr uint32_t kSrcBlend = 0xFu << kSrcBlendShift;
constexpr uint32_t kDestBlendShift = 11;  // 4 bits, D3DBLEND_* (0 with blending off)
constexpr uint32_t kDestBlend = 0xFu << kDestBlendShift;
constexpr uint32_t kBlendFunc = kSrcBlend | kDestBlend;
constexpr uint32_t kCullShift = 15;  // 2 bits, D3DCULL_*
constexpr uint32_t kCull = 3u << kCullShift;
}  // namespace gl_fixed

// Read by every program.
struct GlTransformUniforms {
    float worldView[16] = {};
    float proj[16] = {};
    float clipMap[4] = {};
};

// The most lights a draw is lit by: the first ones set in the viewport.
constexpr uint32_t kMaxActiveLights = 8;

// One light in eye space, five vec4 in a row as the programs read them.
struct GlLightUniforms {
    float color[4] = {}, pos[4] = {}, dir[4] = {}, att[4] = {};
    float info[4] = {};  // type, on, cos(theta / 2), cos(phi / 2)
};

// Read by lit programs only.
struct GlLightingUniforms {
    float matDiffuse[4] = {}, matAmbient[4] = {}, matEmissive[4] = {}, ambient[4] = {};
    float matSpecular[4] = {};  // colour, then the power
    GlLightUniforms lights[kMaxActiveLights];
    int32_t lightCount = 0;
};

// Read by fogged programs only.
struct GlFogUniforms {
    float fog[4] = {};  // start, end, density, formula
    float fogColor[4] = {};
};

// Read by colour-keyed programs only: per stage the lowest and highest
// colour of the key as 8-bit channels, w 1 when the stage's texture has one.
struct GlColorKeyUniforms {
    float low[2][4] = {}, high[2][4] = {};
};

// Sampling and where the picture goes.
struct GlTargetState {
    uint32_t address[2] = {0, 0}, magFilter[2] = {0, 0}, minFilter[2] = {0, 0};
    int32_t viewport[4] = {0, 0, 0, 0};  // GL x, y (rows from the top), width, height
    float depthRange[2] = {0, 1};
};

struct GlDrawState {
    GlProgramKey key;
    uint32_t primitive = 0;  // GL_TRIANGLES, GL_LINES or GL_POINTS
    uint32_t fixed = 0;      // gl_fixed bits
    GlTargetState target;
    GlTransformUniforms transform;
    GlLightingUniforms lighting;
    GlFogUniforms fog;
    GlColorKeyUniforms colorKey;
};

// Whether two draws can share a batch: the same program, fixed state,
// target and the uniforms their program reads.
bool sameBatch(const GlDrawState& a, const GlDrawState& b);

// What a draw needs besides the state block: the target and the objects.
struct GlDrawInputs {
    const DeviceState* state = nullptr;
    const D3DVIEWPORT2* viewport = nullptr;         // null: the whole target
    const D3DMATERIAL* material = nullptr;          // null: black
    const D3DLIGHT* lights[kMaxActiveLights] = {};  // the lights set, in order
    uint32_t lightCount = 0;
    int targetWidth = 0, targetHeight = 0;
};

// Fills everything but key.lit, key.textures, primitive and the colour
// keys; the parts of the key that only lit programs have follow key.lit.
void composeDrawState(const GlDrawInputs& in, GlDrawState& out);
// Sets key.lit and what follows from it.
void setLit(GlDrawState& s, uint32_t lit);
// The colour key of the texture `s` draws with in stage `stage` (null: none,
// or no key), for a colour-keyed key.
void setColorKey(GlDrawState& s, uint32_t stage, const uint32_t* lowHigh565);

// The GL factor of a D3DBLEND_* value.
uint32_t glBlendFactor(uint32_t d3dBlend);
// The GL enums of the fixed bits.
uint32_t depthFuncOf(uint32_t fixed);
uint32_t srcBlendOf(uint32_t fixed);
uint32_t destBlendOf(uint32_t fixed);
// The GL front face whose back is culled, 0 for no culling.
uint32_t cullFrontFaceOf(uint32_t fixed);

}  // namespace qm
