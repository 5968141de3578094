// What a draw needs a device to have made ready before it can start: every
// state that decides how its pixels are computed (the texture stages, the
// blend, depth, cull, shade, fog and dither states, whether the device
// lights it, the kind of primitive, and the shape of each texture it
// samples), and none of the values that only feed numbers into that work
// (transforms, lights, material, fog distances and colour, vertices). Two
// draws with one signature run the same program on a device that builds
// programs per state combination. The signature is recorded on any device
// (the recorder derives one for every draw), so a table of the ones each
// scene uses can be made without a graphics library and handed to the
// device ahead of the scene (Direct3DDevice::PrepareDraw).
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>

#include "d3d/d3d.h"
#include "d3d/device_state.h"

namespace qm {

// The render states a signature keeps, in the order of DrawSignature::render.
inline constexpr std::array<D3DRENDERSTATETYPE, 13> kSignatureRenderStates = {
    D3DRENDERSTATE_ZENABLE,          D3DRENDERSTATE_ZWRITEENABLE, D3DRENDERSTATE_ZFUNC,
    D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SRCBLEND,     D3DRENDERSTATE_DESTBLEND,
    D3DRENDERSTATE_CULLMODE,         D3DRENDERSTATE_SHADEMODE,    D3DRENDERSTATE_SPECULARENABLE,
    D3DRENDERSTATE_DITHERENABLE,     D3DRENDERSTATE_FOGENABLE,    D3DRENDERSTATE_FOGTABLEMODE,
    D3DRENDERSTATE_RANGEFOGENABLE,
};

// Where a render state sits in DrawSignature::render (the list's size for
// one it does not keep).
constexpr size_t signatureRenderAt(D3DRENDERSTATETYPE state) {
    for (size_t i = 0; i < kSignatureRenderStates.size(); ++i)
        if (kSignatureRenderStates[i] == state) return i;
    return kSignatureRenderStates.size();
}

// The stage states a signature keeps for each stage, in the order of
// DrawSignature::stages[s].
inline constexpr std::array<D3DTEXTURESTAGESTATETYPE, 10> kSignatureStageStates = {
    D3DTSS_COLOROP,   D3DTSS_COLORARG1,     D3DTSS_COLORARG2, D3DTSS_ALPHAOP,   D3DTSS_ALPHAARG1,
    D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_ADDRESS,   D3DTSS_MAGFILTER, D3DTSS_MINFILTER,
};

// The shape of a stage's texture: none, or bits saying which of its sides
// are powers of two (a rasteriser may sample those another way).
namespace texture_shape {
constexpr uint8_t kNone = 0;
constexpr uint8_t kPresent = 1;
constexpr uint8_t kWidthPow2 = 2;
constexpr uint8_t kHeightPow2 = 4;
}  // namespace texture_shape

uint8_t textureShape(uint32_t width, uint32_t height);

struct DrawSignature {
    // Each value as the state holds it, on/off states as 0 or 1. States
    // that have no effect read 0: the blend factors with blending off, the
    // fog kinds with fog off, and every state of a stage after the first
    // one whose COLOROP is D3DTOP_DISABLE (that one keeps its COLOROP).
    std::array<uint8_t, kSignatureRenderStates.size()> render{};
    uint8_t fogMode = 0;  // D3DLIGHTSTATE_FOGMODE (0 with fog off)
    std::array<std::array<uint8_t, kSignatureStageStates.size()>, kTextureStages> stages{};
    // D3DPT_POINTLIST, D3DPT_LINELIST or D3DPT_TRIANGLELIST: strips and fans
    // are triangles, line strips lines.
    uint8_t primitive = D3DPT_TRIANGLELIST;
    uint8_t lit = 0;  // the device lights the vertices (see deviceLights)
    // texture_shape of each evaluated stage's texture (kNone past them).
    std::array<uint8_t, kTextureStages> textures{};

    bool operator==(const DrawSignature&) const = default;
    // An order of signatures, for keeping them sorted: byte by byte.
    bool operator<(const DrawSignature& other) const {
        return std::memcmp(this, &other, sizeof other) < 0;
    }
};
// Bytes only, none of them padding, so the order above reads values.
static_assert(sizeof(DrawSignature) == kSignatureRenderStates.size() + 1 +
                                           kTextureStages * kSignatureStageStates.size() + 2 +
                                           kTextureStages);

// Whether the device computes the vertex colours from the material and the
// light: the vertices carry normals and no colour, and the draw does not ask
// for them to be left unlit.
constexpr bool deviceLights(uint32_t fvf, uint32_t drawFlags) {
    return (fvf & D3DFVF_NORMAL) && !(fvf & D3DFVF_DIFFUSE) && !(drawFlags & D3DDP_DONOTLIGHT);
}

// Whether any of `count` vertices of `fvf` at `bytes` carries a highlight
// (a specular colour other than black).
bool verticesCarryHighlight(uint32_t fvf, const uint8_t* bytes, uint32_t count);

// The signature of a draw of `type` with vertices of `fvf` and these draw
// flags, made with `state`; `shapes` are the texture_shape values of the
// textures set on each stage. A draw whose vertices carry no highlight, or
// that the device lights, adds none: SPECULARENABLE then reads 0.
DrawSignature drawSignature(const DeviceState& state, D3DPRIMITIVETYPE type, uint32_t fvf,
                            uint32_t drawFlags, const std::array<uint8_t, kTextureStages>& shapes,
                            bool highlight = true);

// Writes the signature's states into `state` (the others stay as they are).
void applySignature(const DrawSignature& signature, DeviceState& state);

// The signature as a C++ initialiser of a DrawSignature, on one line.
std::string signatureSource(const DrawSignature& signature);

}  // namespace qm
