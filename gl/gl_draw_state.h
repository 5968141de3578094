// Everything a batch of draws must share, as one block of 32-bit words that
// is compared byte for byte: the program key, the fixed-function GL state
// and every uniform value. Textures are not in it: they go to slots.
#pragma once

#include <cstdint>

#include "d3d/device_state.h"
#include "gl/gl_program_key.h"

namespace qm {

struct GlDrawState {
    GlProgramKey key;
    uint32_t primitive = 0;  // GL_TRIANGLES, GL_LINES or GL_POINTS
    uint32_t zEnable = 0, zWrite = 0, zFunc = 0;
    uint32_t blend = 0, srcBlend = 0, destBlend = 0;
    uint32_t cull = 0;  // 0 none, else the GL front face whose back is culled
    uint32_t address[2] = {0, 0}, magFilter[2] = {0, 0}, minFilter[2] = {0, 0};
    int32_t viewport[4] = {0, 0, 0, 0};  // GL x, y (bottom-up), width, height
    float depthRange[2] = {0, 1};
    float worldView[16] = {};
    float proj[16] = {};
    float clipMap[4] = {};
    float matDiffuse[4] = {}, matAmbient[4] = {}, matEmissive[4] = {}, ambient[4] = {};
    float lightColor[4] = {}, lightPos[4] = {}, lightDir[4] = {}, lightAtt[4] = {};
    float lightInfo[4] = {};  // type, on, cos(theta / 2), cos(phi / 2)
    float fog[4] = {};        // start, end, density, formula
    float fogColor[4] = {};
};
static_assert(sizeof(GlDrawState) % 4 == 0);

// What a draw needs besides the state block: the target and the objects.
struct GlDrawInputs {
    const DeviceState* state = nullptr;
    const D3DVIEWPORT2* viewport = nullptr;  // null: the whole target
    const D3DMATERIAL* material = nullptr;   // null: black
    const D3DLIGHT* light = nullptr;         // null: no light set
    int targetWidth = 0, targetHeight = 0;
};

// Fills everything but key.lit, key.textures and primitive.
void composeDrawState(const GlDrawInputs& in, GlDrawState& out);

}  // namespace qm
