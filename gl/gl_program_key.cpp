/*
 * Packs a program key into one integer that can be compared and hashed, and works out which
 * texture stages count. Both stage queries follow the cascade rule: the first disabled colour
 * operation ends it.
 */
#include "gl/gl_program_key.h"

#include "d3d/d3d.h"

namespace qm {

uint64_t GlProgramKey::packed() const {
    uint64_t k = 0;
    int shift = 0;
    // Places the low bits of value above those already written. A value wider than its field is
    // cut, and distinct keys could then pack alike. The fields add up to 58 of the 64 bits.
    auto put = [&](uint64_t value, int bits) {
        k |= (value & ((uint64_t(1) << bits) - 1)) << shift;
        shift += bits;
    };
    put(lit, 1);
    put(flat, 1);
    put(uint32_t(fog), 2);
    put(fogFormula, 2);
    put(rangeFog, 1);
    put(specular, 1);
    put(dither, 1);
    put(write565, 1);
    for (const GlStageKey& s : stages) {
        put(s.colorOp, 3);
        put(s.colorArg1, 3);
        put(s.colorArg2, 3);
        put(s.alphaOp, 3);
        put(s.alphaArg1, 3);
        put(s.alphaArg2, 3);
        put(s.texCoordIndex, 1);
        put(s.derivativeSampling, 1);
    }
    put(uint32_t(textures[0]), 2);
    put(uint32_t(textures[1]), 2);
    put(manyLights, 1);
    put(litSpecular, 1);
    put(fogByZ, 1);
    put(colorKey, 1);
    return k;
}

uint32_t GlProgramKey::activeStages() const {
    if (stages[0].colorOp == D3DTOP_DISABLE) return 0;
    if (stages[1].colorOp == D3DTOP_DISABLE) return 1;
    return 2;
}

namespace {
bool opReadsArg(uint32_t op, int arg) {
    switch (op) {
        case D3DTOP_DISABLE:
            return false;
        case D3DTOP_SELECTARG1:
            return arg == 1;
        case D3DTOP_SELECTARG2:
            return arg == 2;
        default:
            return true;
    }
}
}  // namespace

bool GlProgramKey::stageReadsTexture(uint32_t s) const {
    if (s >= activeStages()) return false;
    const GlStageKey& st = stages[s];
    // An argument naming the texture counts only if its operation reads it: with D3DTOP_SELECTARG1
    // and the texture in colorArg2 alone, the colour half reads none.
    return (opReadsArg(st.colorOp, 1) && st.colorArg1 == D3DTA_TEXTURE) ||
           (opReadsArg(st.colorOp, 2) && st.colorArg2 == D3DTA_TEXTURE) ||
           (opReadsArg(st.alphaOp, 1) && st.alphaArg1 == D3DTA_TEXTURE) ||
           (opReadsArg(st.alphaOp, 2) && st.alphaArg2 == D3DTA_TEXTURE);
}

}  // namespace qm
