// The city's orientation: half a turn about the vertical axis.
#pragma once

#include <cmath>

#include "base/math_constants.h"
#include "d3d/d3d.h"

namespace qm {

// Writes the turn into the upper 3 x 3 of `o` (the rest stays). sin(pi) is
// taken of the single-precision pi, so it is not quite zero.
inline void setHalfTurnAboutVertical(D3DMATRIX& o) {
    o._11 = std::cos(kPiFloat);
    o._12 = 0;
    o._13 = std::sin(kPiFloat);
    o._21 = 0;
    o._22 = 1;
    o._23 = 0;
    o._31 = -std::sin(kPiFloat);
    o._32 = 0;
    o._33 = std::cos(kPiFloat);
}

}  // namespace qm
