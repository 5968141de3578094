/*
 * Decides from signatures alone whether a draw can begin or follow a run; both tests share
 * plainPass and differ in the blending they demand.
 */
#include "d3d/draw_chain.h"

namespace qm {

namespace {

constexpr size_t at(D3DRENDERSTATETYPE state) {
    return signatureRenderAt(state);
}

// Leaves blending out, since head and follower need opposite answers.
bool plainPass(const DrawSignature& s) {
    return s.primitive == D3DPT_TRIANGLELIST && s.render[at(D3DRENDERSTATE_ZENABLE)] == 0 &&
           s.render[at(D3DRENDERSTATE_SPECULARENABLE)] == 0 &&
           s.render[at(D3DRENDERSTATE_DITHERENABLE)] != 0 &&
           s.render[at(D3DRENDERSTATE_FOGENABLE)] == 0 && s.stages[0][0] != D3DTOP_DISABLE &&
           s.stages[1][0] == D3DTOP_DISABLE;
}

}  // namespace

size_t chainBlendOf(const DrawSignature& s) {
    // Tested first because factors persist while blending is off: ONE, ONE would otherwise match
    // row 0.
    if (s.render[at(D3DRENDERSTATE_ALPHABLENDENABLE)] == 0) return kChainBlends.size();
    const uint8_t src = s.render[at(D3DRENDERSTATE_SRCBLEND)];
    const uint8_t dest = s.render[at(D3DRENDERSTATE_DESTBLEND)];
    for (size_t i = 0; i < kChainBlends.size(); ++i)
        if (kChainBlends[i].src == src && kChainBlends[i].dest == dest) return i;
    return kChainBlends.size();
}

bool chainHeadSignature(const DrawSignature& s) {
    return plainPass(s) && s.render[at(D3DRENDERSTATE_ALPHABLENDENABLE)] == 0;
}

bool chainFollowerSignature(const DrawSignature& head, const DrawSignature& s) {
    // Does not test head itself; callers need chainHeadSignature for that. A pass blending ONE,
    // ZERO matches no row, so it can neither lead nor follow.
    if (!plainPass(s) || chainBlendOf(s) == kChainBlends.size()) return false;
    return s.lit == head.lit &&
           s.render[at(D3DRENDERSTATE_CULLMODE)] == head.render[at(D3DRENDERSTATE_CULLMODE)] &&
           s.render[at(D3DRENDERSTATE_SHADEMODE)] == head.render[at(D3DRENDERSTATE_SHADEMODE)];
}

}  // namespace qm
