// Runs of draws over one geometry that a device may fold into one draw: a
// first pass drawn opaque, then up to two more blended onto it, each with
// one texture stage and no depth test, fog or highlight, dithered. Whether
// the draws really share their triangles is for the device to see when
// they come; these rules only say which signatures can make such a run, so
// that a table of them can be made ahead (Direct3DDevice::PrepareChain).
#pragma once

#include <cstddef>

#include "d3d/draw_signature.h"

namespace qm {

inline constexpr size_t kMaxChainPasses = 3;

// Whether a draw of this signature can be the first pass of a run.
bool chainHeadSignature(const DrawSignature& s);

// Whether a draw of signature `s` can follow a run begun by `head`: blended
// with ONE, ONE (added) or DESTCOLOR, SRCCOLOR (twice the product), culled
// and shaded as the head, lit as the head.
bool chainFollowerSignature(const DrawSignature& head, const DrawSignature& s);

}  // namespace qm
