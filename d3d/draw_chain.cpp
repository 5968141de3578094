#include "d3d/draw_chain.h"

#include <algorithm>

namespace qm {

namespace {

// The position of a render state in DrawSignature::render.
constexpr size_t at(D3DRENDERSTATETYPE state) {
    return size_t(std::find(kSignatureRenderStates.begin(), kSignatureRenderStates.end(), state) -
                  kSignatureRenderStates.begin());
}

bool plainPass(const DrawSignature& s) {
    return s.primitive == D3DPT_TRIANGLELIST && s.render[at(D3DRENDERSTATE_ZENABLE)] == 0 &&
           s.render[at(D3DRENDERSTATE_SPECULARENABLE)] == 0 &&
           s.render[at(D3DRENDERSTATE_DITHERENABLE)] != 0 &&
           s.render[at(D3DRENDERSTATE_FOGENABLE)] == 0 && s.stages[0][0] != D3DTOP_DISABLE &&
           s.stages[1][0] == D3DTOP_DISABLE;
}

}  // namespace

bool chainHeadSignature(const DrawSignature& s) {
    return plainPass(s) && s.render[at(D3DRENDERSTATE_ALPHABLENDENABLE)] == 0;
}

bool chainFollowerSignature(const DrawSignature& head, const DrawSignature& s) {
    if (!plainPass(s) || s.render[at(D3DRENDERSTATE_ALPHABLENDENABLE)] == 0) return false;
    const uint8_t src = s.render[at(D3DRENDERSTATE_SRCBLEND)];
    const uint8_t dest = s.render[at(D3DRENDERSTATE_DESTBLEND)];
    const bool folds = (src == D3DBLEND_ONE && dest == D3DBLEND_ONE) ||
                       (src == D3DBLEND_DESTCOLOR && dest == D3DBLEND_SRCCOLOR);
    return folds && s.lit == head.lit &&
           s.render[at(D3DRENDERSTATE_CULLMODE)] == head.render[at(D3DRENDERSTATE_CULLMODE)] &&
           s.render[at(D3DRENDERSTATE_SHADEMODE)] == head.render[at(D3DRENDERSTATE_SHADEMODE)];
}

}  // namespace qm
