// Runs of draws over one geometry that a device may fold into one draw: a
// first pass drawn opaque, then up to two more blended onto it, each with
// one texture stage and no depth test, fog or highlight, dithered. Whether
// the draws really share their triangles, and cover no pixel twice, is for
// the device to see when they come; these rules only say which signatures
// can make such a run, so that a table of them can be made ahead
// (Direct3DDevice::PrepareChain), and the device folds by the same rules.
#pragma once

#include <array>
#include <cstddef>

#include "d3d/draw_signature.h"

namespace qm {

inline constexpr size_t kMaxChainPasses = 3;

// A blend a later pass of a run may have: its factors, and what the
// target's blend unit makes of the source step s and the stored step d,
// both widened to 8-bit channels, before the result is cut back to 5 or 6
// bits (`product8` is the 8-bit product rounded as the blend unit rounds).
// The expression is in the language of the device's chain program.
struct ChainBlend {
    uint8_t src, dest;
    const char* expression;
};

// Every blend a run folds, one row each; a pass's blend is its row.
inline constexpr std::array<ChainBlend, 2> kChainBlends = {{
    {D3DBLEND_ONE, D3DBLEND_ONE, "s + d"},
    {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR, "2.0 * product8(s, d)"},
}};

// The row of kChainBlends a signature blends with; kChainBlends.size() for
// none of them, or no blending.
size_t chainBlendOf(const DrawSignature& s);

// Whether a draw of this signature can be the first pass of a run.
bool chainHeadSignature(const DrawSignature& s);

// Whether a draw of signature `s` can follow a run begun by `head`: blended
// as a row of kChainBlends, culled and shaded as the head, lit as the head.
bool chainFollowerSignature(const DrawSignature& head, const DrawSignature& s);

}  // namespace qm
