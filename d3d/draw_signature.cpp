#include "d3d/draw_signature.h"

#include <cstring>

#include "d3d/state_vocabulary.h"

namespace qm {

namespace {

constexpr bool isPowerOfTwo(uint32_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// Where a state sits in the signature's lists.
template <typename List, typename State>
constexpr size_t indexIn(const List& list, State state) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == state) return i;
    return list.size();
}
constexpr size_t kBlend = signatureRenderAt(D3DRENDERSTATE_ALPHABLENDENABLE);
constexpr size_t kSrcBlend = signatureRenderAt(D3DRENDERSTATE_SRCBLEND);
constexpr size_t kDestBlend = signatureRenderAt(D3DRENDERSTATE_DESTBLEND);
constexpr size_t kFog = signatureRenderAt(D3DRENDERSTATE_FOGENABLE);
constexpr size_t kFogTable = signatureRenderAt(D3DRENDERSTATE_FOGTABLEMODE);
constexpr size_t kRangeFog = signatureRenderAt(D3DRENDERSTATE_RANGEFOGENABLE);
constexpr size_t kSpecular = signatureRenderAt(D3DRENDERSTATE_SPECULARENABLE);
constexpr size_t kColorOp = indexIn(kSignatureStageStates, D3DTSS_COLOROP);
static_assert(kDestBlend < kSignatureRenderStates.size() &&
              kSpecular < kSignatureRenderStates.size() &&
              kRangeFog < kSignatureRenderStates.size() && kColorOp == 0);

uint8_t primitiveClass(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return D3DPT_POINTLIST;
        case D3DPT_LINELIST:
        case D3DPT_LINESTRIP:
            return D3DPT_LINELIST;
        default:
            return D3DPT_TRIANGLELIST;
    }
}

// An on/off state as 0 or 1, any other value as it is.
uint8_t kept(const StateVocabulary* vocabulary, uint32_t value) {
    if (vocabulary && vocabulary->kind == StateValueKind::Boolean) return value != 0;
    return uint8_t(value);
}

}  // namespace

uint8_t textureShape(uint32_t width, uint32_t height) {
    using namespace texture_shape;
    return uint8_t(kPresent | (isPowerOfTwo(width) ? kWidthPow2 : 0) |
                   (isPowerOfTwo(height) ? kHeightPow2 : 0));
}

bool verticesCarryHighlight(uint32_t fvf, const uint8_t* bytes, uint32_t count) {
    if (!(fvf & D3DFVF_SPECULAR) || !bytes) return false;
    // The specular colour follows the position, normal, reserved word and
    // diffuse colour the format has.
    const uint32_t at =
        fvfStride(fvf & (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE));
    const size_t stride = fvfStride(fvf);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t colour;
        std::memcpy(&colour, bytes + stride * i + at, sizeof colour);
        if (colour & 0x00FFFFFFu) return true;
    }
    return false;
}

DrawSignature drawSignature(const DeviceState& state, D3DPRIMITIVETYPE type, uint32_t fvf,
                            uint32_t drawFlags, const std::array<uint8_t, kTextureStages>& shapes,
                            bool highlight) {
    DrawSignature sig;
    for (size_t i = 0; i < kSignatureRenderStates.size(); ++i)
        sig.render[i] = kept(renderStateVocabulary(kSignatureRenderStates[i]),
                             state.render(kSignatureRenderStates[i]));
    if (!sig.render[kBlend]) sig.render[kSrcBlend] = sig.render[kDestBlend] = 0;
    if (sig.render[kFog]) {
        sig.fogMode = uint8_t(state.light(D3DLIGHTSTATE_FOGMODE));
    } else {
        sig.render[kFogTable] = sig.render[kRangeFog] = 0;
    }
    bool evaluated = true;
    for (uint32_t s = 0; s < kTextureStages; ++s) {
        auto& stage = sig.stages[s];
        if (evaluated)
            for (size_t i = 0; i < kSignatureStageStates.size(); ++i)
                stage[i] = kept(stageStateVocabulary(kSignatureStageStates[i]),
                                state.stage(s, kSignatureStageStates[i]));
        // A disabled stage ends the evaluation: it keeps only its COLOROP,
        // and the stages after it only D3DTOP_DISABLE.
        if (!evaluated || stage[kColorOp] == D3DTOP_DISABLE) {
            stage = {};
            stage[kColorOp] = D3DTOP_DISABLE;
            evaluated = false;
        }
        sig.textures[s] = evaluated ? shapes[s] : texture_shape::kNone;
    }
    sig.primitive = primitiveClass(type);
    sig.lit = deviceLights(fvf, drawFlags);
    if (sig.lit || !highlight) sig.render[kSpecular] = 0;
    return sig;
}

void applySignature(const DrawSignature& sig, DeviceState& state) {
    for (size_t i = 0; i < kSignatureRenderStates.size(); ++i)
        state.renderStates[kSignatureRenderStates[i]] = sig.render[i];
    state.lightStates[D3DLIGHTSTATE_FOGMODE] = sig.fogMode;
    for (uint32_t s = 0; s < kTextureStages; ++s)
        for (size_t i = 0; i < kSignatureStageStates.size(); ++i)
            state.stageStates[s][kSignatureStageStates[i]] = sig.stages[s][i];
}

std::string signatureSource(const DrawSignature& sig) {
    auto list = [](const auto& values) {
        std::string out = "{";
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += ", ";
            out += std::to_string(unsigned(values[i]));
        }
        return out + "}";
    };
    return "{" + list(sig.render) + ", " + std::to_string(sig.fogMode) + ", {{" +
           list(sig.stages[0]) + ", " + list(sig.stages[1]) + "}}, " +
           std::to_string(sig.primitive) + ", " + std::to_string(sig.lit) + ", " +
           list(sig.textures) + "}";
}

}  // namespace qm
