// The checks every device makes before it acts on a call, in one place so
// that the GL device and the recorder refuse the same calls with the same
// result. A refused call changes nothing. Each check is a few compares (an
// indexed draw also reads its indices once) and allocates nothing.
//
//   a state outside its family, or a value its state does not name
//                                         DDERR_INVALIDPARAMS
//   a render state value the device does not draw (kUnsupportedRenderStates)
//                                         DDERR_UNSUPPORTED
//   a texture stage past the last one     DDERR_INVALIDPARAMS
//   a transform other than WORLD, VIEW, PROJECTION
//                                         DDERR_INVALIDPARAMS
//   BeginScene inside a scene             D3DERR_SCENE_IN_SCENE
//   EndScene outside one                  D3DERR_SCENE_NOT_IN_SCENE
//   a primitive type outside the six      D3DERR_INVALIDPRIMITIVETYPE
//   a vertex format without XYZ           D3DERR_INVALIDVERTEXTYPE
//   no vertices (or no buffer, or no indices) for a count above zero
//                                         DDERR_INVALIDPARAMS
//   an index, or a buffer range, past the last vertex
//                                         DDERR_INVALIDPARAMS
//   DrawText without a string, Clear2 with a count and no rectangles
//                                         DDERR_INVALIDPARAMS
//   a surface of no width or height       DDERR_INVALIDPARAMS
//   a texture larger than the device's largest
//                                         DDERR_TOOBIGSIZE
//   a vertex buffer whose format has no bytes
//                                         D3DERR_INVALIDVERTEXTYPE
//   a second Lock of a surface            DDERR_SURFACEBUSY
//   Unlock of a surface not locked        DDERR_NOTLOCKED
//   a second GetDC                        DDERR_DCALREADYCREATED
//   ReleaseDC without GetDC               DDERR_NODC
#pragma once

#include <cstdint>

#include "d3d/d3d.h"
#include "d3d/state_vocabulary.h"

namespace qm {

// Render state values a device without the capability refuses rather than
// drawing something else. `value` matches exactly, or for a TRUE / FALSE
// state (`boolean`) any value of the same truth.
struct UnsupportedRenderState {
    D3DRENDERSTATETYPE state;
    uint32_t value;
    bool boolean;
    const char* reason;
};
inline constexpr UnsupportedRenderState kUnsupportedRenderStates[] = {
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0, true,
     "texture coordinates are always interpolated with perspective"},
    {D3DRENDERSTATE_ZENABLE, D3DZB_USEW, false, "the depth buffer holds z, never w"},
    {D3DRENDERSTATE_SHADEMODE, D3DSHADE_PHONG, false,
     "colours are interpolated from the vertices: no Phong shading"},
};

// Why the device refuses `value` for `state`, or null when it draws it.
inline const char* unsupportedReason(D3DRENDERSTATETYPE state, uint32_t value) {
    for (const UnsupportedRenderState& u : kUnsupportedRenderStates)
        if (u.state == state && (u.boolean ? (u.value != 0) == (value != 0) : u.value == value))
            return u.reason;
    return nullptr;
}

inline HRESULT checkRenderState(D3DRENDERSTATETYPE state) {
    return state < D3DRENDERSTATE_COUNT ? D3D_OK : DDERR_INVALIDPARAMS;
}
inline HRESULT checkRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    const StateVocabulary* v = renderStateVocabulary(state);
    if (!v || !v->accepts(value)) return DDERR_INVALIDPARAMS;
    return unsupportedReason(state, value) ? DDERR_UNSUPPORTED : D3D_OK;
}

inline HRESULT checkLightState(D3DLIGHTSTATETYPE state) {
    return state < D3DLIGHTSTATE_COUNT ? D3D_OK : DDERR_INVALIDPARAMS;
}
inline HRESULT checkLightState(D3DLIGHTSTATETYPE state, uint32_t value) {
    const StateVocabulary* v = lightStateVocabulary(state);
    return v && v->accepts(value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

inline HRESULT checkTextureStage(uint32_t stage) {
    return stage < kTextureStages ? D3D_OK : DDERR_INVALIDPARAMS;
}
inline HRESULT checkStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state) {
    return stage < kTextureStages && state < D3DTSS_COUNT ? D3D_OK : DDERR_INVALIDPARAMS;
}
inline HRESULT checkStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
    const StateVocabulary* v = stageStateVocabulary(state);
    return stage < kTextureStages && v && v->accepts(value) ? D3D_OK : DDERR_INVALIDPARAMS;
}

inline HRESULT checkTransform(D3DTRANSFORMSTATETYPE type) {
    return type >= D3DTRANSFORMSTATE_WORLD && type <= D3DTRANSFORMSTATE_PROJECTION
               ? D3D_OK
               : DDERR_INVALIDPARAMS;
}

inline HRESULT checkBeginScene(bool inScene) {
    return inScene ? D3DERR_SCENE_IN_SCENE : D3D_OK;
}
inline HRESULT checkEndScene(bool inScene) {
    return inScene ? D3D_OK : D3DERR_SCENE_NOT_IN_SCENE;
}

// The primitive type and the vertex format of any draw.
inline HRESULT checkDrawFormat(D3DPRIMITIVETYPE type, uint32_t fvf) {
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
    if (!(fvf & D3DFVF_XYZ)) return D3DERR_INVALIDVERTEXTYPE;
    return D3D_OK;
}

// `indexCount` indices, each below `vertexCount`.
inline HRESULT checkIndices(const uint16_t* indices, uint32_t indexCount, uint32_t vertexCount) {
    if (indexCount == 0) return D3D_OK;
    if (!indices) return DDERR_INVALIDPARAMS;
    uint32_t highest = 0;
    for (uint32_t i = 0; i < indexCount; ++i)
        highest = indices[i] > highest ? indices[i] : highest;
    return highest < vertexCount ? D3D_OK : DDERR_INVALIDPARAMS;
}

// DrawPrimitive and DrawIndexedPrimitive (indexCount 0 for the first).
inline HRESULT checkDraw(D3DPRIMITIVETYPE type, uint32_t fvf, const void* vertices,
                         uint32_t vertexCount, const uint16_t* indices = nullptr,
                         uint32_t indexCount = 0) {
    if (HRESULT hr = checkDrawFormat(type, fvf)) return hr;
    if (vertexCount && !vertices) return DDERR_INVALIDPARAMS;
    return checkIndices(indices, indexCount, vertexCount);
}

// DrawPrimitiveVB: vertices [start, start + count) of a buffer of
// `bufferVertices`; `buffer` says whether there is one at all.
inline HRESULT checkBufferDraw(D3DPRIMITIVETYPE type, bool buffer, uint32_t fvf,
                               uint32_t bufferVertices, uint32_t start, uint32_t count) {
    if (!buffer) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = checkDrawFormat(type, fvf)) return hr;
    return uint64_t(start) + count <= bufferVertices ? D3D_OK : DDERR_INVALIDPARAMS;
}

// DrawIndexedPrimitiveVB: indices into a whole buffer.
inline HRESULT checkIndexedBufferDraw(D3DPRIMITIVETYPE type, bool buffer, uint32_t fvf,
                                      uint32_t bufferVertices, const uint16_t* indices,
                                      uint32_t indexCount) {
    if (!buffer) return DDERR_INVALIDPARAMS;
    if (HRESULT hr = checkDrawFormat(type, fvf)) return hr;
    return checkIndices(indices, indexCount, bufferVertices);
}

inline HRESULT checkSurface(const DDSURFACEDESC2& desc, uint32_t maxTextureWidth,
                            uint32_t maxTextureHeight) {
    if (desc.dwWidth == 0 || desc.dwHeight == 0) return DDERR_INVALIDPARAMS;
    if ((desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE) &&
        (desc.dwWidth > maxTextureWidth || desc.dwHeight > maxTextureHeight))
        return DDERR_TOOBIGSIZE;
    return DD_OK;
}
inline HRESULT checkVertexBuffer(const D3DVERTEXBUFFERDESC& desc) {
    return fvfStride(desc.dwFVF) ? D3D_OK : D3DERR_INVALIDVERTEXTYPE;
}

// A surface is locked, and its device context taken, once at a time.
inline HRESULT checkLock(bool locked) {
    return locked ? DDERR_SURFACEBUSY : DD_OK;
}
inline HRESULT checkUnlock(bool locked) {
    return locked ? DD_OK : DDERR_NOTLOCKED;
}
inline HRESULT checkGetDC(bool inDC) {
    return inDC ? DDERR_DCALREADYCREATED : DD_OK;
}
inline HRESULT checkReleaseDC(bool inDC) {
    return inDC ? DD_OK : DDERR_NODC;
}

inline HRESULT checkText(const char* text) {
    return text ? D3D_OK : DDERR_INVALIDPARAMS;
}
inline HRESULT checkClear(uint32_t count, const D3DRECT* rects) {
    return count && !rects ? DDERR_INVALIDPARAMS : D3D_OK;
}

}  // namespace qm
